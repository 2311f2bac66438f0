// "Анализ → Движущаяся точка…" as the window has it: whether the point moves
// along the disk (off at the start: it stays fixed on it), along which path,
// and by which relative law, typed as a formula in t. The program holds all
// three and reads the law with every frame; a law that does not read is
// reported as a field is (marked, with the message as its tooltip, and one
// report once the typing pauses) and the picture stops until it reads.
import { onLanguageChange, tr } from './texts.mjs';

const P = 'cm::MovingPointPanel';
const kTypingQuietMs = 1500;

export function install(app) {
  const { m, str, withText } = app;

  const dialog = document.createElement('dialog');
  dialog.id = 'moving';
  dialog.className = 'tool-dialog';
  dialog.setAttribute('aria-labelledby', 'moving-title');
  const title = document.createElement('h1');
  title.id = 'moving-title';

  const onLabel = document.createElement('label');
  onLabel.className = 'moving-on';
  const on = document.createElement('input');
  on.type = 'checkbox';
  on.id = 'moving-on';
  const onText = document.createElement('span');
  onLabel.append(on, onText);

  const paths = document.createElement('fieldset');
  paths.id = 'moving-paths';
  const legend = document.createElement('legend');
  paths.append(legend);
  const radio = (id, value) => {
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.type = 'radio';
    input.name = 'moving-path';
    input.id = id;
    input.value = value;
    const text = document.createElement('span');
    label.append(input, text);
    paths.append(label);
    return { input, text };
  };
  const rim = radio('moving-rim', 'rim');
  const radius = radio('moving-radius', 'radius');

  const lawLabel = document.createElement('label');
  lawLabel.htmlFor = 'moving-law';
  lawLabel.className = 'moving-law-label';
  const law = document.createElement('input');
  law.type = 'text';
  law.id = 'moving-law';
  law.autocomplete = 'off';
  law.spellcheck = false;
  law.setAttribute('autocapitalize', 'off');
  const hint = document.createElement('p');
  hint.id = 'moving-hint';
  law.setAttribute('aria-describedby', 'moving-hint');

  const buttons = document.createElement('div');
  buttons.className = 'buttons';
  const close = document.createElement('button');
  close.type = 'button';
  close.id = 'moving-close';
  buttons.append(close);
  dialog.append(title, onLabel, paths, lawLabel, law, hint, buttons);
  document.body.append(dialog);

  function relabel() {
    title.textContent = tr(P, 'Движущаяся точка');
    onText.textContent = tr(P, 'Точка движется по диску');
    legend.textContent = tr(P, 'Путь точки на диске');
    rim.text.textContent = tr(P, 'по ободу s(t)');
    radius.text.textContent = tr(P, 'по радиусу r(t)');
    lawLabel.textContent = tr(P, 'Закон относительного движения');
    hint.textContent = tr(P, 's — путь по ободу от точки, заданной полями, r — расстояние от оси диска по лучу через эту точку, в метрах; t — время, с. Например: sin(2*t)/2. Функции: sin cos tan asin acos atan sqrt exp ln abs, постоянная pi, степень ^.');
    close.textContent = tr('cm::Page', 'Закрыть');
  }
  relabel();
  onLanguageChange(relabel);

  // What the program holds, shown again.
  function show() {
    on.checked = m._cm_moving_on() === 1;
    (m._cm_moving_path() === 1 ? radius : rim).input.checked = true;
    const text = str(m._cm_moving_law());
    if (law.value !== text) law.value = text;
    for (const el of [rim.input, radius.input, law]) el.disabled = !on.checked;
  }
  show();

  on.addEventListener('change', app.guard(() => {
    m._cm_moving_set(on.checked ? 1 : 0);
    show();
  }));
  for (const r of [rim, radius]) {
    r.input.addEventListener('change', app.guard(() => {
      if (r.input.checked) m._cm_moving_set_path(r === radius ? 1 : 0);
    }));
  }

  // While the law is typed, a report waits until the typing pauses or the
  // keyboard leaves the field, as for the window's fields.
  let typingTimer = 0;
  function stopTyping() {
    if (!typingTimer) return;
    clearTimeout(typingTimer);
    typingTimer = 0;
    m._cm_set_typing(0);
    app.refresh();
  }
  law.addEventListener('input', app.guard(() => {
    withText(law.value, (p) => m._cm_moving_set_law(p));
    m._cm_set_typing(1);
    clearTimeout(typingTimer);
    typingTimer = setTimeout(stopTyping, kTypingQuietMs);
  }));
  law.addEventListener('blur', () => setTimeout(stopTyping, 0));

  // Marked red, with the report as its tooltip, while the law does not read.
  let marksRevision = -1;
  let savedTitle = '';
  app.onRefresh(() => {
    const revision = m._cm_marks_revision();
    if (revision === marksRevision) return;
    marksRevision = revision;
    const mark = str(m._cm_moving_mark());
    const marked = law.classList.contains('marked');
    if (mark) {
      if (!marked) savedTitle = law.title;
      law.classList.add('marked');
      law.title = mark;
      law.setAttribute('aria-invalid', 'true');
      law.setAttribute('aria-description', mark);
    } else if (marked) {
      law.classList.remove('marked');
      law.title = savedTitle;
      law.removeAttribute('aria-invalid');
      law.removeAttribute('aria-description');
    }
  });

  let back = null;
  function open() {
    show();
    if (!dialog.open) {
      const a = document.activeElement;
      back = a instanceof HTMLElement && a !== document.body && !dialog.contains(a) ? a : null;
      dialog.show();
    }
    placeOverScene();
    on.focus({ preventScroll: true });
  }
  // Over the scene, from its left edge: the run's buttons and fields at the
  // left stay free.
  function placeOverScene() {
    const left = Math.round(app.canvas.getBoundingClientRect().left) + 6;
    dialog.style.left = `${left}px`;
    dialog.style.maxWidth = `${Math.max(200, window.innerWidth - left - 6)}px`;
  }
  window.addEventListener('resize', () => { if (dialog.open) placeOverScene(); });

  function hide() {
    if (dialog.open) dialog.close();
  }
  dialog.addEventListener('close', () => {
    const to = back;
    back = null;
    if (to && to.isConnected) to.focus({ preventScroll: true });
  });
  close.addEventListener('click', hide);
  dialog.addEventListener('keydown', (e) => {
    // The page's own keys (Space, the arrows of the clock) stay with the panel.
    e.stopPropagation();
    if (e.key === 'Escape' && !e.ctrlKey && !e.altKey && !e.shiftKey) {
      e.preventDefault();
      hide();
    }
  });

  app.menus.analysis.item({
    id: 'analysis-moving',
    text: () => tr('cm::StudyTools', 'Движущаяся точка…'),
    run: () => open(),
  });
}
