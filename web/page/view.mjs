// "Вид" as the window has it: the camera's positions and the start view, the
// frame the scene is watched from, the traces and vectors the program's
// overlay draws over the scene, their scale and names, and the legend of
// what is on. "Файл → Сохранить снимок экрана…" saves the client area as the
// user sees it. The program draws and decides; this forwards the choices,
// shows the legend and remembers the view between visits.
import { load, save } from './store.mjs';
import { drawClientArea } from './snapshot.mjs';
import { onLanguageChange, tr, trNoop } from './texts.mjs';

const S = 'cm::StudyTools';

// In the order of the program's overlay items.
const kItems = [
  { key: 'absoluteTrace', menu: trNoop(S, 'Траектория точки (абсолютная)'), legend: trNoop(S, 'траектория абсолютная') },
  { key: 'relativeTrace', menu: trNoop(S, 'Траектория в системе тележки (относительная)'), legend: trNoop(S, 'траектория относит.') },
  { key: 'relativeVelocity', menu: trNoop(S, 'Скорость относительная'), legend: trNoop(S, 'vr — относительная') },
  { key: 'transportVelocity', menu: trNoop(S, 'Скорость переносная'), legend: trNoop(S, 've — переносная') },
  { key: 'absoluteVelocity', menu: trNoop(S, 'Скорость абсолютная'), legend: trNoop(S, 'v — абсолютная') },
  { key: 'relativeAcceleration', menu: trNoop(S, 'Ускорение относительное'), legend: trNoop(S, 'ar — относительное') },
  { key: 'transportAcceleration', menu: trNoop(S, 'Ускорение переносное'), legend: trNoop(S, 'ae — переносное') },
  { key: 'absoluteAcceleration', menu: trNoop(S, 'Ускорение абсолютное'), legend: trNoop(S, 'a — абсолютное') },
  { key: 'relativeTangential', menu: trNoop(S, 'Ускорение относительное касательное'), legend: trNoop(S, 'ar^τ — касательное') },
  { key: 'relativeNormal', menu: trNoop(S, 'Ускорение относительное нормальное'), legend: trNoop(S, 'ar^n — нормальное') },
  { key: 'coriolis', menu: trNoop(S, 'Ускорение Кориолиса'), legend: trNoop(S, 'ac — Кориолиса') },
];
const kFirstVelocity = 2;
const kFirstAcceleration = 5;

// The program's presets, by their number in its table.
const kPresets = [
  { id: 'view-along-axis', text: trNoop(S, 'Вдоль оси диска (x)'), preset: 0 },
  { id: 'view-from-side', text: trNoop(S, 'Сбоку (y)'), preset: 1 },
  { id: 'view-from-above', text: trNoop(S, 'Сверху'), preset: 2 },
  { id: 'view-isometric', text: trNoop(S, 'Изометрия'), preset: 3 },
];
const kStartPreset = 4;

const isNumber = (v) => typeof v === 'number' && Number.isFinite(v);
const isBool = (v) => typeof v === 'boolean';

export function install(app) {
  const { m, menus } = app;
  const count = m._cm_overlay_count();
  if (count !== kItems.length) throw new Error(`the program draws ${count} overlay items, the page names ${kItems.length}`);
  const scales = [];
  for (let i = 0; i < m._cm_vector_scale_count(); ++i) scales.push(m._cm_vector_scale_at(i));

  // -- What was remembered: each entry on its own, a damaged one passed over.
  const camera = load('view.camera', (v) => v && isNumber(v.azimuth) && isNumber(v.elevation));
  if (camera) m._cm_set_camera(camera.azimuth, camera.elevation);
  const zoom = load('view.zoom', isNumber);
  if (zoom !== undefined) m._cm_set_zoom(zoom);
  const frame = load('view.frame', (v) => v === 'fixed' || v === 'cart');
  if (frame === 'cart') m._cm_set_view_frame(1);
  const overlays = load('view.overlays', (v) => Array.isArray(v) && v.every((k) => kItems.some((it) => it.key === k)));
  if (overlays) kItems.forEach((it, i) => m._cm_set_overlay(i, overlays.includes(it.key) ? 1 : 0));
  const scale = load('view.vectorScale', isNumber);
  if (scale !== undefined) m._cm_set_vector_scale(scale);
  const names = load('view.vectorNames', isBool);
  if (names !== undefined) m._cm_set_vector_names(names ? 1 : 0);

  const remembered = new Map();
  const remember = (key, value) => {
    const text = JSON.stringify(value);
    if (remembered.get(key) === text) return;
    remembered.set(key, text);
    save(key, value);
  };
  function rememberAll() {
    remember('view.camera', { azimuth: m._cm_camera(0), elevation: m._cm_camera(1) });
    remember('view.zoom', m._cm_camera(2));
    remember('view.frame', m._cm_view_frame() ? 'cart' : 'fixed');
    remember('view.overlays', kItems.filter((_, i) => m._cm_overlay(i)).map((it) => it.key));
    remember('view.vectorScale', m._cm_vector_scale());
    remember('view.vectorNames', m._cm_vector_names() === 1);
  }
  // What stands in storage now counts as remembered: an untouched view
  // writes nothing.
  for (const [key, valid] of [['view.camera', () => true], ['view.zoom', () => true], ['view.frame', () => true],
    ['view.overlays', () => true], ['view.vectorScale', () => true], ['view.vectorNames', () => true]]) {
    const v = load(key, valid);
    if (v !== undefined) remembered.set(key, JSON.stringify(v));
  }

  // -- The menu ----------------------------------------------------------------
  const view = menus.view;
  const cameraMenu = view.submenu({ id: 'view-camera', text: () => tr(S, 'Положение камеры') });
  for (const p of kPresets)
    cameraMenu.item({ id: p.id, text: () => tr(S, p.text), run: app.guard(() => m._cm_view_preset(p.preset)) });
  view.item({ id: 'view-start', text: () => tr(S, 'Исходный вид'), run: app.guard(() => m._cm_view_preset(kStartPreset)) });
  // The window zooms by the wheel alone; a page may be used without one.
  view.item({ id: 'view-zoom-in', text: () => tr('cm::Page', 'Приблизить'), run: app.guard(() => m._cm_zoom_step(1)) });
  view.item({ id: 'view-zoom-out', text: () => tr('cm::Page', 'Отдалить'), run: app.guard(() => m._cm_zoom_step(-1)) });
  const from = view.submenu({ id: 'view-from', text: () => tr(S, 'Смотреть &из') });
  from.radio({ id: 'view-frame-fixed', text: () => tr(S, '&Неподвижной системы отсчёта'), get: () => m._cm_view_frame() === 0, set: app.guard(() => m._cm_set_view_frame(0)) });
  from.radio({ id: 'view-frame-cart', text: () => tr(S, 'Системы отсчёта &тележки'), get: () => m._cm_view_frame() === 1, set: app.guard(() => m._cm_set_view_frame(1)) });
  view.separator();
  let into = view;
  kItems.forEach((it, i) => {
    if (i === kFirstVelocity) into = view.submenu({ id: 'view-velocities', text: () => tr(S, 'Векторы скоростей') });
    if (i === kFirstAcceleration) into = view.submenu({ id: 'view-accelerations', text: () => tr(S, 'Векторы ускорений') });
    into.check({
      id: `view-${it.key}`, text: () => tr(S, it.menu),
      get: () => m._cm_overlay(i) === 1,
      set: app.guard((on) => m._cm_set_overlay(i, on ? 1 : 0)),
    });
  });
  const scaleMenu = view.submenu({ id: 'view-scale', text: () => tr(S, '&Масштаб векторов') });
  for (const k of scales) {
    scaleMenu.radio({
      id: `view-scale-${String(k).replace('.', '-')}`,
      // As the window writes it, with the language's decimal separator.
      text: () => `×${String(k).replace('.', app.separator())}`,
      get: () => m._cm_vector_scale() === k,
      set: app.guard(() => m._cm_set_vector_scale(k)),
    });
  }
  view.check({ id: 'view-names', text: () => tr(S, 'Имена в&екторов'), get: () => m._cm_vector_names() === 1, set: app.guard((on) => m._cm_set_vector_names(on ? 1 : 0)) });

  // -- The legend, below the readouts, while anything is on ----------------------
  const legend = makeLegend(app);
  app.onRefresh(() => {
    legend.show(kItems.map((_, i) => m._cm_overlay(i) === 1));
    rememberAll();
  });

  // -- The screenshot ----------------------------------------------------------
  const shot = app.guard(() => {
    saveScreenshot(app).catch((e) => { app.reportFailure(String(e?.message ?? e)); app.refresh(); });
  });
  menus.file.item({ id: 'file-screenshot', text: () => tr(S, 'Сохранить снимок экрана…'), shortcut: 'Ctrl+Shift+S', run: shot });
  document.addEventListener('keydown', (e) => {
    if (document.querySelector('dialog[open]')) return;
    if (e.ctrlKey && e.shiftKey && !e.altKey && (e.code === 'KeyS')) {
      e.preventDefault();
      shot();
    }
  });
}

function makeLegend(app) {
  const { m, byName, layout } = app;
  const box = layout.components.find((c) => c.name === 'GroupBox6');
  const el = document.createElement('div');
  el.id = 'legend';
  el.className = 'legend';
  el.setAttribute('role', 'list');
  el.hidden = true;
  el.style.left = `calc(var(--u) * ${box.left})`;
  el.style.top = `calc(var(--u) * ${box.top + box.height + 8})`;
  el.style.width = `calc(var(--u) * ${box.width})`;
  const rows = kItems.map((it, i) => {
    const row = document.createElement('div');
    row.className = 'legend-row';
    row.setAttribute('role', 'listitem');
    row.hidden = true;
    const swatch = document.createElement('span');
    swatch.className = 'legend-swatch';
    swatch.style.background = `rgb(${app.str(m._cm_overlay_colour(i))})`;
    const text = document.createElement('span');
    text.className = 'legend-text';
    const label = () => { text.textContent = tr(S, it.legend); };
    label();
    onLanguageChange(label);
    row.append(swatch, text);
    el.append(row);
    return row;
  });
  byName.get(box.parent ?? 'Panel2').append(el);
  let shown = '';
  return {
    show(on) {
      const key = on.map(Number).join('');
      if (key === shown) return;
      shown = key;
      on.forEach((v, i) => { rows[i].hidden = !v; });
      el.hidden = !on.some(Boolean);
    },
  };
}

// The client area as the user sees it (panels, labels, fields, legend and
// the scene), as a PNG offered for download.
async function saveScreenshot(app) {
  const picture = drawClientArea(app.client, { scale: window.devicePixelRatio || 1 });
  const blob = await new Promise((done) => picture.toBlob(done, 'image/png'));
  if (!blob) throw new Error(tr('cm::Page', 'Не удалось составить снимок'));
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = 'composite-motion.png';
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}
