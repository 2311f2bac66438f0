// "Время" as the window has it: while the run is paused, the clock steps one
// tick forward or back (→ and ←, when no text field has the keyboard) or
// goes to a typed moment (Ctrl+G), read as the fields are; the labels and
// the picture then show that moment. The program moves the clock and words
// its reports; the window's own words are used for a moment out of range.
import { tr } from './texts.mjs';

const I = 'cm::InstantTools';

export function install(app) {
  const { m, menus } = app;
  const paused = () => m._cm_running() === 0;

  const forward = app.guard(() => { if (paused()) m._cm_step_forward(); });
  const back = app.guard(() => { if (paused()) m._cm_step_back(); });
  const ask = makeMomentDialog(app);

  menus.time.item({ id: 'time-forward', text: () => tr(I, 'Шаг вперёд'), shortcut: '→', run: forward, enabled: paused });
  menus.time.item({ id: 'time-back', text: () => tr(I, 'Шаг назад'), shortcut: '←', run: back, enabled: paused });
  menus.time.item({ id: 'time-go-to', text: () => tr(I, 'Перейти к моменту…'), shortcut: 'Ctrl+G', run: () => ask(), enabled: paused });

  document.addEventListener('keydown', (e) => {
    if (e.defaultPrevented || document.querySelector('dialog[open]')) return;
    const t = e.target;
    if (t instanceof Element && t.closest('#menubar')) return;
    const plainKey = !e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey;
    // A text field keeps its arrows.
    const inText = t instanceof HTMLInputElement || t instanceof HTMLTextAreaElement;
    if (plainKey && !inText && (e.key === 'ArrowRight' || e.key === 'ArrowLeft')) {
      e.preventDefault();
      if (paused()) (e.key === 'ArrowRight' ? forward : back)();
    } else if (e.ctrlKey && !e.altKey && !e.shiftKey && !e.metaKey && e.code === 'KeyG') {
      e.preventDefault();
      if (paused()) ask();
    }
  });
}

// The window's input box: the moment as the clock shows it, OK and Cancel.
function makeMomentDialog(app) {
  const { m } = app;
  const dialog = document.createElement('dialog');
  dialog.id = 'moment';
  dialog.className = 'ask';
  dialog.setAttribute('aria-labelledby', 'moment-title');
  const title = document.createElement('h1');
  title.id = 'moment-title';
  const form = document.createElement('form');
  form.method = 'dialog';
  const label = document.createElement('label');
  label.htmlFor = 'moment-text';
  const input = document.createElement('input');
  input.type = 'text';
  input.id = 'moment-text';
  input.autocomplete = 'off';
  input.spellcheck = false;
  const buttons = document.createElement('div');
  buttons.className = 'buttons';
  const ok = document.createElement('button');
  ok.type = 'submit';
  ok.id = 'moment-ok';
  ok.value = 'ok';
  const cancel = document.createElement('button');
  cancel.type = 'submit';
  cancel.id = 'moment-cancel';
  cancel.value = 'cancel';
  cancel.formNoValidate = true;
  buttons.append(ok, cancel);
  form.append(label, input, buttons);
  dialog.append(title, form);
  document.body.append(dialog);

  let back = null;
  dialog.addEventListener('close', app.guard(() => {
    const chosen = dialog.returnValue === 'ok';
    const text = input.value;
    // The keyboard goes back first, so that a report the move brings gives
    // it back there too.
    if (back && back.isConnected) back.focus({ preventScroll: true });
    back = null;
    if (!chosen || m._cm_running()) return;
    const result = app.withText(text, (p) => m._cm_go_to_moment(p));
    if (result === 1) {
      const message = tr('cm::InstantTools', 'Момент времени должен быть конечным неотрицательным числом секунд: «%1»').replace('%1', () => text);
      app.withText(message, (p) => m._cm_report_action_failure(p));
    }
  }));

  return () => {
    if (dialog.open || m._cm_running()) return;
    title.textContent = tr('cm::InstantTools', 'Перейти к моменту');
    label.textContent = tr('cm::InstantTools', 'Время t, с:');
    ok.textContent = tr('cm::Page', 'ОК');
    cancel.textContent = tr('cm::Page', 'Отмена');
    const a = document.activeElement;
    back = a instanceof HTMLElement && a !== document.body ? a : null;
    input.value = app.str(m._cm_moment_text());
    dialog.returnValue = '';
    dialog.showModal();
    input.focus();
    input.select();
  };
}
