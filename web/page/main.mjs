// The page's face of the program: builds the window's components from the
// layout table, forwards the user's events to the program (C++ compiled to
// WebAssembly) and shows what it answers. Nothing here decides what the
// program does; texts of the user are only ever put into the page as text.
import createProgram from './program.mjs';
import { layout } from './layout.mjs';
import { MenuBar } from './menu.mjs';
import { catalogues } from './catalogue.mjs';
import {
  browserLanguagesChanged, chooseLanguage, chosenLanguage, language, numberLocale, onLanguageChange, tr,
} from './texts.mjs';
import { tools } from './tools.mjs';

const kTickMs = 25;
const kTypingQuietMs = 1500;
const kButtonTexts = { running: 'Остановить', paused: 'Запустить' };

// The decimal separator of the browser's language, or of the one chosen in
// the page, as the window takes the locale's.
function decimalSeparator() {
  const parts = new Intl.NumberFormat(numberLocale()).formatToParts(1.5);
  const part = parts.find((p) => p.type === 'decimal');
  return part ? part.value : '.';
}

const m = await createProgram();

function withText(text, call) {
  const size = m.lengthBytesUTF8(text) + 1;
  const p = m._malloc(size);
  try {
    m.stringToUTF8(text, p, size);
    return call(p);
  } finally {
    m._free(p);
  }
}
const str = (p) => m.UTF8ToString(p);

const client = document.getElementById('client');
const canvas = document.getElementById('scene');
const dialog = document.getElementById('report');
const dialogText = document.getElementById('report-text');

// -- The components, in the window's tab order --------------------------------
const byName = new Map();
const placeOf = new Map(layout.components.map((c) => [c.name, c]));
const children = new Map();
for (const c of layout.components) {
  const key = c.parent ?? '';
  if (!children.has(key)) children.set(key, []);
  children.get(key).push(c);
}
// Focusable components first by their tab number within their parent, a
// container's children before its next sibling; the rest keep the table's
// order. The document's order is then the tab order.
for (const list of children.values()) {
  list.sort((a, b) => (a.tab < 0) - (b.tab < 0) || (a.tab >= 0 && b.tab >= 0 ? a.tab - b.tab : 0));
}
const buddyOf = new Map(layout.buddies.map((b) => [b.label, b.field]));
// The window translates the captions of its group boxes, labels and buttons
// as texts of its form; the fields' texts are the same in every language, and
// the readouts are written by the program on every tick.
const captions = [];
const kReadouts = ['Label8', 'Label15', 'Label16', 'Label19'];

function make(c) {
  let el;
  switch (c.kind) {
  case 'Panel':
    el = document.createElement('div');
    el.className = 'panel';
    el.style.background = layout.panelColour;
    break;
  case 'GroupBox': {
    el = document.createElement('div');
    el.className = 'group';
    el.setAttribute('role', 'group');
    el.style.background = layout.panelColour;
    const caption = document.createElement('span');
    caption.className = 'caption';
    caption.id = `${c.name}-caption`;
    captions.push([caption, c.text]);
    el.append(caption);
    el.setAttribute('aria-labelledby', caption.id);
    break;
  }
  case 'Label':
    el = document.createElement(buddyOf.has(c.name) ? 'label' : 'span');
    el.className = 'label';
    if (buddyOf.has(c.name)) el.htmlFor = buddyOf.get(c.name);
    if (kReadouts.includes(c.name)) el.textContent = c.text;
    else captions.push([el, c.text]);
    break;
  case 'Edit':
  case 'MaskedEdit':
    el = document.createElement('input');
    el.type = 'text';
    el.className = 'field';
    el.autocomplete = 'off';
    el.spellcheck = false;
    el.setAttribute('autocapitalize', 'off');
    if (c.kind === 'MaskedEdit') el.inputMode = 'numeric';
    break;
  case 'Button':
    el = document.createElement('button');
    el.type = 'button';
    el.className = 'button';
    captions.push([el, c.text]);
    break;
  default:
    throw new Error(`unknown component kind ${c.kind}`);
  }
  el.id = c.name;
  byName.set(c.name, el);
  return el;
}

function build(parentName, into) {
  for (const c of children.get(parentName) ?? []) {
    const el = make(c);
    into.append(el);
    build(c.name, el);
  }
}
build('', client);
// -- Texts in the page's language ----------------------------------------------
// Shows every text of the page's own in the page's language; what the
// program words (reports, marks) it words through the catalogue handed over.
const ownLabels = [
  [document.getElementById('menubar'), () => tr('cm::Page', 'Меню')],
  [canvas, () => tr('cm::Page', 'Сцена')],
];
function handTextsToProgram() {
  m._cm_texts_clear();
  for (const [context, texts] of Object.entries(catalogues[language()] ?? {})) {
    for (const [source, text] of Object.entries(texts)) {
      if (typeof text === 'string') withText(context, (c) => withText(source, (s) => withText(text, (t) => m._cm_texts_add(c, s, t))));
    }
  }
}
function showTexts() {
  for (const [el, source] of captions) setText(el, tr('cm::TForm1', source));
  for (const [el, text] of ownLabels) el.setAttribute('aria-label', text());
}
showTexts();
// The readouts change with every tick; screen readers read them when asked.
for (const name of ['Label8', 'Label15', 'Label16', 'Label19']) byName.get(name).setAttribute('role', 'status');
for (const name of ['Label8', 'Label15', 'Label16', 'Label19']) byName.get(name).setAttribute('aria-live', 'off');

// -- Places -------------------------------------------------------------------
const panel1 = placeOf.get('Panel1');
const panel2 = placeOf.get('Panel2');
let geometry = { scale: 1, width: 0, height: 0, left: 0, right: 0 };
// Room a tool's panel takes at the client area's right and bottom.
const insets = { right: 0, bottom: 0 };

function place() {
  client.style.width = insets.right > 0 ? `calc(100% - ${insets.right}px)` : '';
  client.style.marginBottom = insets.bottom > 0 ? `${insets.bottom}px` : '';
  const w = Math.max(1, client.clientWidth);
  const h = Math.max(1, client.clientHeight);
  const scale = Math.min(w / layout.clientWidth, h / layout.clientHeight);
  client.style.setProperty('--u', `${scale}px`);
  const left = Math.round(panel1.width * scale);
  const right = Math.round(panel2.width * scale);
  for (const c of layout.components) {
    const el = byName.get(c.name);
    if (c.kind === 'Panel') {
      const pw = c === panel1 ? left : right;
      el.style.left = `${c === panel1 ? 0 : w - right}px`;
      el.style.width = `${pw}px`;
      el.style.height = `${h}px`;
      continue;
    }
    el.style.left = `${c.left * scale}px`;
    el.style.top = `${c.top * scale}px`;
    if (c.kind !== 'Label') {
      el.style.width = `${c.width * scale}px`;
      el.style.height = `${c.height * scale}px`;
    }
  }
  const sceneWidth = Math.max(0, w - left - right);
  const ratio = window.devicePixelRatio || 1;
  canvas.style.left = `${left}px`;
  canvas.style.width = `${sceneWidth}px`;
  canvas.style.height = `${h}px`;
  canvas.width = Math.round(sceneWidth * ratio);
  canvas.height = Math.round(h * ratio);
  geometry = { scale, width: w, height: h, left, right };
  m._cm_resize(w, h, left, ratio);
  refresh();
}

// -- The program ----------------------------------------------------------------
let separator = decimalSeparator();
withText(separator, (s) => withText('#scene', (c) => m._cm_start(s, c)));
handTextsToProgram();
const fields = [];
for (let i = 0; i < m._cm_field_count(); ++i) {
  const el = byName.get(str(m._cm_field_component(i)));
  fields.push({ index: i, el, twoCell: m._cm_field_two_cell(i) === 1, savedTitle: '' });
}
const fieldOf = new Map(fields.map((f) => [f.el, f]));

// The layout writes the step and beta with a comma; under a language whose
// separator is another, they are written with that one, or they would never
// read and the run could not start.
function layoutText(name) {
  const text = placeOf.get(name).text;
  return name === 'MaskEdit4' || name === 'Edit3' ? text.replaceAll(',', separator) : text;
}
for (const f of fields) {
  const text = layoutText(f.el.id);
  if (f.twoCell) withText(text, (t) => m._cm_box_load(f.index, t));
  else withText(text, (t) => m._cm_set_plain(f.index, t));
  showField(f);
  f.el.setSelectionRange(0, 0);
}

function showField(f) {
  const shown = str(m._cm_field_shown(f.index));
  if (f.el.value !== shown) f.el.value = shown;
  if (f.twoCell && document.activeElement === f.el) {
    const start = m._cm_box_selection_start(f.index);
    const length = m._cm_box_selection_length(f.index);
    if (length > 0) f.el.setSelectionRange(start, start + length);
    else f.el.setSelectionRange(m._cm_box_caret(f.index), m._cm_box_caret(f.index));
  }
}

const labels = ['Label8', 'Label15', 'Label16', 'Label19'].map((n) => byName.get(n));
const button1 = byName.get('Button1');
const button2 = byName.get('Button2');
let marksRevision = -1;

function setText(el, text) {
  if (el.textContent !== text) el.textContent = text;
}

// Shows what the program now says: the labels, the button, the marks on
// fields that do not read, and a report that is due.
function refresh() {
  labels.forEach((el, i) => setText(el, str(m._cm_label(i))));
  setText(button1, m._cm_running() ? tr('cm::TForm1', kButtonTexts.running) : tr('cm::TForm1', kButtonTexts.paused));
  const revision = m._cm_marks_revision();
  if (revision !== marksRevision) {
    marksRevision = revision;
    for (const f of fields) {
      const mark = str(m._cm_mark(f.index));
      const marked = f.el.classList.contains('marked');
      if (mark) {
        if (!marked) f.savedTitle = f.el.title;
        f.el.classList.add('marked');
        f.el.title = mark;
        f.el.setAttribute('aria-invalid', 'true');
        f.el.setAttribute('aria-description', mark);
      } else if (marked) {
        f.el.classList.remove('marked');
        f.el.title = f.savedTitle;
        f.el.removeAttribute('aria-invalid');
        f.el.removeAttribute('aria-description');
      }
    }
  }
  for (const fn of refreshers) fn();
  showReport();
}
const refreshers = [];

// -- Reports ----------------------------------------------------------------------
let reportField = null;
function showReport() {
  if (dialog.open) return;
  const text = str(m._cm_take_report());
  if (!text) return;
  // As the window's box, the report gives the keyboard back to whatever
  // had it: the field, when the report waited for its typing to pause.
  keepKeyboardPlace();
  dialogText.textContent = text;
  dialog.showModal();
  document.getElementById('report-ok').focus();
}
// Where the keyboard was when a report opened: the element, and in a text
// box its selection, which the box gets back when the report closes.
let reportSelection = null;
function keepKeyboardPlace() {
  const a = document.activeElement;
  reportField = a instanceof HTMLElement ? a : null;
  reportSelection = a instanceof HTMLInputElement && a.type === 'text'
    ? [a.selectionStart ?? 0, a.selectionEnd ?? 0, a.selectionDirection ?? 'none'] : null;
}
// A press on OK would put the document's selection into the dialog, which
// then closes: the box that gets the keyboard back would have no caret.
document.getElementById('report-ok').addEventListener('mousedown', (e) => e.preventDefault());
dialog.addEventListener('close', () => {
  const back = reportField;
  reportField = null;
  const selection = reportSelection;
  reportSelection = null;
  if (back && back.isConnected) {
    back.focus();
    // The box's caret or selection as it was when the report came.
    const f = fieldOf.get(back);
    if (f?.twoCell) showField(f);
    else if (selection && back instanceof HTMLInputElement) back.setSelectionRange(...selection);
  }
  m._cm_report_closed();
  refresh();
});

// While a field that has the keyboard was edited in the last 1.5 s, a report
// waits; it comes once the typing pauses that long or the keyboard leaves.
let typingTimer = 0;
function typed() {
  m._cm_set_typing(1);
  clearTimeout(typingTimer);
  typingTimer = setTimeout(stopTyping, kTypingQuietMs);
}
function stopTyping() {
  if (!typingTimer) return;
  clearTimeout(typingTimer);
  typingTimer = 0;
  m._cm_set_typing(0);
  refresh();
}
client.addEventListener('focusout', (e) => {
  if (fieldOf.has(e.target)) setTimeout(stopTyping, 0);
});

// -- Fields -----------------------------------------------------------------------
function boxEdit(f, edit, text = '', from = 0, length = 0) {
  const before = f.el.value;
  withText(edit, (e) => withText(text, (t) => m._cm_box_edit(f.index, e, t, from, length)));
  showField(f);
  if (f.el.value !== before) typed();
}

function takeSelection(f) {
  const start = f.el.selectionStart ?? 0;
  const end = f.el.selectionEnd ?? start;
  // A selection made backwards keeps its caret at the start, as the box's
  // cells hold it.
  if (end > start && f.el.selectionDirection === 'backward') m._cm_box_place(f.index, end, start - end);
  else m._cm_box_place(f.index, start, end - start);
}

const kInputEdits = {
  insertText: 'type',
  insertReplacementText: 'paste',
  insertFromPaste: 'paste',
  insertFromDrop: 'paste',
  insertFromYank: 'paste',
  insertFromPasteAsQuotation: 'paste',
  deleteContentBackward: 'backspace',
  deleteContentForward: 'delete',
  deleteByCut: 'delete',
  deleteContent: 'delete',
  deleteWordBackward: 'blank-to-start',
  deleteSoftLineBackward: 'blank-to-start',
  deleteHardLineBackward: 'blank-to-start',
  deleteWordForward: 'blank-to-end',
  deleteSoftLineForward: 'blank-to-end',
  deleteHardLineForward: 'blank-to-end',
  deleteEntireSoftLine: 'blank-all',
  historyUndo: 'undo',
  historyRedo: 'redo',
};

for (const f of fields) {
  if (!f.twoCell) {
    f.el.addEventListener('input', () => {
      withText(f.el.value, (t) => m._cm_set_plain(f.index, t));
      typed();
    });
    continue;
  }
  // An input method's composition cannot be refused while it runs; the box
  // shows its cells again once it ends, and what it commits is typed like
  // keys over the selection the composition started from.
  let composition = null;
  f.el.addEventListener('compositionstart', () => {
    takeSelection(f);
    composition = { start: m._cm_box_selection_start(f.index), length: m._cm_box_selection_length(f.index) };
  });
  f.el.addEventListener('compositionend', (e) => {
    const from = composition ?? { start: m._cm_box_caret(f.index), length: 0 };
    composition = null;
    f.el.value = str(m._cm_field_shown(f.index));
    m._cm_box_place(f.index, from.start, from.length);
    if (e.data) boxEdit(f, 'type', e.data);
    else showField(f);
  });
  f.el.addEventListener('beforeinput', (e) => {
    const edit = kInputEdits[e.inputType];
    if (composition || e.isComposing || /Composition/.test(e.inputType)) return;
    e.preventDefault();
    if (!edit) return;
    takeSelection(f);
    if (e.inputType === 'insertFromDrop') {
      // Dropped where the pointer let go, not at the caret.
      const [range] = e.getTargetRanges();
      if (range) m._cm_box_place(f.index, range.startOffset, 0);
    }
    const text = e.data ?? e.dataTransfer?.getData('text/plain') ?? '';
    boxEdit(f, edit, text);
  });
  // Text is not dragged out of a box: the cells would lose it behind the
  // program's back. A drag moves the selection instead.
  f.el.addEventListener('dragstart', (e) => e.preventDefault());
  // Any change the box did not refuse (an input method, an assistive tool):
  // the span between the common start and end is taken as replaced by what
  // now stands there, as the keys would have done it.
  f.el.addEventListener('input', (e) => {
    if (composition || e.isComposing) return;
    takeInOutsideText(f);
  });
  f.el.addEventListener('keydown', (e) => {
    const ctrl = e.ctrlKey || e.metaKey;
    const key = e.key.toLowerCase();
    let edit = null;
    if (ctrl && !e.altKey && key === 'z') edit = e.shiftKey ? 'redo' : 'undo';
    else if (ctrl && !e.altKey && !e.shiftKey && key === 'y') edit = 'redo';
    else if (e.ctrlKey && !e.altKey && !e.shiftKey && key === 'u') edit = 'blank-all';
    else if (e.ctrlKey && !e.altKey && !e.shiftKey && key === 'k') edit = 'blank-to-end';
    else if (e.ctrlKey && !e.altKey && !e.shiftKey && key === 'd') edit = 'delete';
    else if (ctrl && !e.altKey && !e.shiftKey && (key === 'h' || key === 'w' || key === 'b' || key === 'f')) {
      // Bindings that would edit the text behind the cells' back are refused.
      e.preventDefault();
      return;
    }
    if (!edit) return;
    e.preventDefault();
    takeSelection(f);
    boxEdit(f, edit);
  });
}

function takeInOutsideText(f) {
  const before = str(m._cm_field_shown(f.index));
  const after = f.el.value;
  if (before === after) return;
  const b = [...before];
  const a = [...after];
  let head = 0;
  while (head < b.length && head < a.length && b[head] === a[head]) ++head;
  let tail = 0;
  while (tail < b.length - head && tail < a.length - head && b[b.length - 1 - tail] === a[a.length - 1 - tail]) ++tail;
  const removed = b.length - head - tail;
  const inserted = a.slice(head, a.length - tail).join('');
  f.el.value = before;
  boxEdit(f, 'replace', inserted, head, removed);
}

// -- Buttons and keys ---------------------------------------------------------------
button1.addEventListener('click', () => {
  m._cm_toggle_running();
  refresh();
});
button2.addEventListener('click', () => {
  m._cm_restart();
  refresh();
});
document.addEventListener('keydown', (e) => {
  if (dialog.open) return;
  const t = e.target;
  const inControl = t instanceof HTMLInputElement || t instanceof HTMLButtonElement;
  if (e.key === ' ' && !inControl && !e.ctrlKey && !e.altKey) {
    e.preventDefault();
    button1.click();
  } else if ((e.key === 'r' || e.key === 'R' || e.key === 'к' || e.key === 'К') && e.ctrlKey && !e.altKey && !e.shiftKey) {
    e.preventDefault();
    button2.click();
  }
});

// -- The scene: drag and wheel -------------------------------------------------------
function clientPoint(e) {
  const r = client.getBoundingClientRect();
  return [Math.round(e.clientX - r.left), Math.round(e.clientY - r.top)];
}
let dragPointer = null;
canvas.addEventListener('pointerdown', (e) => {
  if (dragPointer !== null) return;
  // A press on the scene takes the keyboard away from the fields and
  // buttons, so that the window's own keys reach it.
  client.focus({ preventScroll: true });
  e.preventDefault();
  dragPointer = e.pointerId;
  canvas.setPointerCapture(e.pointerId);
  m._cm_press(...clientPoint(e));
});
canvas.addEventListener('pointermove', (e) => {
  if (e.pointerId !== dragPointer) return;
  m._cm_move(...clientPoint(e));
});
function endDrag(e) {
  if (e.pointerId !== dragPointer) return;
  dragPointer = null;
  m._cm_release();
}
canvas.addEventListener('pointerup', endDrag);
canvas.addEventListener('pointercancel', endDrag);
canvas.addEventListener('contextmenu', (e) => e.preventDefault());
canvas.addEventListener('wheel', (e) => {
  e.preventDefault();
  // In eighths of a degree, a notch being 120, as the desktop counts.
  const perUnit = e.deltaMode === WheelEvent.DOM_DELTA_LINE ? 40 : e.deltaMode === WheelEvent.DOM_DELTA_PAGE ? 120 : 1.2;
  const delta = Math.round(-e.deltaY * perUnit);
  if (delta !== 0) m._cm_wheel(delta);
}, { passive: false });

// -- The clock: 40 slots a second, each at its due time, missed ones skipped ---------
let due = performance.now() + kTickMs;
function slot() {
  m._cm_timer_slot();
  refresh();
  const now = performance.now();
  due += kTickMs;
  while (due <= now) due += kTickMs;
  setTimeout(slot, due - now);
}

// -- The menu bar and the tools -----------------------------------------------------
const menuBar = new MenuBar(document.getElementById('menubar'));
const menus = {
  file: menuBar.menu('menu-file', () => tr('cm::StudyTools', '&Файл')),
  view: menuBar.menu('menu-view', () => tr('cm::StudyTools', '&Вид')),
  time: menuBar.menu('menu-time', () => tr('cm::InstantTools', '&Время')),
  analysis: menuBar.menu('menu-analysis', () => tr('cm::StudyTools', '&Анализ')),
  help: menuBar.menu('menu-help', () => tr('cm::StudyTools', '&Справка')),
};

// Shows a failure of a tool as the program's report: the same dialog, and
// the keyboard back where it was.
const toolReports = [];
function reportFailure(text) {
  toolReports.push(text);
  showToolReport();
}
function showToolReport() {
  if (dialog.open || toolReports.length === 0) return;
  keepKeyboardPlace();
  dialogText.textContent = toolReports.shift();
  dialog.showModal();
  document.getElementById('report-ok').focus();
}
refreshers.push(showToolReport);

// Runs a tool's handler so that what it throws is reported, never left to
// the browser's event loop; what the program's C++ threw is reported too.
function guard(fn) {
  return (...args) => {
    try {
      fn(...args);
    } catch (e) {
      reportFailure(String(e?.message ?? e));
    }
    const cppError = str(m._cm_last_error());
    if (cppError) reportFailure(cppError);
    refresh();
  };
}

// What a tool gets: the program, the page's parts, and the hooks to show
// what it changes. See tools.mjs.
const app = Object.freeze({
  m, withText, str,
  layout, client, canvas, byName, fields,
  menus,
  // fn() after every refresh of the page (each 25 ms slot, and after events).
  onRefresh: (fn) => refreshers.push(fn),
  refresh,
  // The client area's places again (after a panel took or gave back room).
  place: () => place(),
  // Room the client area leaves for a tool's panel, in CSS pixels.
  insets,
  guard,
  reportFailure,
  separator: () => separator,
  // Shows a field's text again after the program changed it.
  showField: (f) => showField(f),
});
for (const tool of tools) tool.install(app);
// The page's own switch of the interface's language, last in the help menu.
if (menus.help.entries.length > 0) menus.help.separator();
const languageMenu = menus.help.submenu({ id: 'menu-language', text: () => tr('cm::Page', 'Язык / Language') });
for (const [id, code, text] of [
  ['language-browser', null, () => tr('cm::Page', 'Как в браузере')],
  ['language-ru', 'ru', () => tr('cm::Page', 'Русский')],
  ['language-en', 'en', () => tr('cm::Page', 'English')],
]) {
  languageMenu.radio({ id, text, get: () => chosenLanguage() === code, set: () => chooseLanguage(code) });
}

window.addEventListener('resize', place);
// A new language relabels what the page shows and words the program's next
// reports in it. The separator follows the language's locale; as in the
// window when the locale changes, the fields keep what they hold, and a
// text that no longer reads is reported.
function separatorChanged() {
  const now = decimalSeparator();
  if (now === separator) return;
  separator = now;
  withText(separator, (s) => m._cm_set_separator(s));
}
onLanguageChange(() => {
  handTextsToProgram();
  showTexts();
  separatorChanged();
  refresh();
});
window.addEventListener('languagechange', () => {
  browserLanguagesChanged();
  separatorChanged();
});
place();
// When the first picture was drawn and when the browser next painted, in ms
// from the navigation's start.
const firstFrame = { drawn: m._cm_frames() > 0 ? performance.now() : null, painted: null };
requestAnimationFrame(() => { firstFrame.painted = performance.now(); });
setTimeout(slot, kTickMs);
client.dataset.ready = 'true';

// Read-only figures for the page checks and the benchmark.
window.compositeMotion = Object.freeze({
  ticks: () => m._cm_ticks(),
  frames: () => m._cm_frames(),
  camera: () => ({ azimuth: m._cm_camera(0), elevation: m._cm_camera(1), zoom: m._cm_camera(2) }),
  geometry: () => ({ ...geometry }),
  separator: () => separator,
  firstFrame: () => ({ ...firstFrame }),
  // What the program reads from a field, by its component's name.
  readText: (name) => {
    const f = fields.find((x) => x.el.id === name);
    return f ? str(m._cm_field_read(f.index)) : null;
  },
  // The value the number reader gives that text, NaN when it does not read.
  readValue: (name) => {
    const f = fields.find((x) => x.el.id === name);
    return f ? m._cm_field_value(f.index) : null;
  },
  // The report the page gives a relative law that does not read, in its
  // language; empty when the law reads.
  lawReport: (law) => withText(law, (l) => str(m._cm_law_report(l))),
});
