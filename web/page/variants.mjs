// "Файл → Открыть вариант… / Сохранить вариант… / Сбросить к исходным", a
// variant file dropped anywhere on the page, and what only a page can do:
// "Поделиться ссылкой" puts the variant in the address after '#' (never sent
// to a server), and opening such an address opens it. The reading, the
// writing and every report are the program's (entry_variants.cpp); this
// only carries bytes in and out and shows the variant's note.
import { tr } from './texts.mjs';

// As the window reads it: one byte past the file's bound tells a file that
// is too large, and the whole size is reported.
const kMaxFileBytes = 1024 * 1024;
const kSuffix = 'cmvariant';

function element(tag, props = {}, children = []) {
  const el = document.createElement(tag);
  Object.assign(el, props);
  el.append(...children);
  return el;
}

export function install(app) {
  const { m } = app;
  m.cmTranslate = (context, source) => tr(context, source);
  m._cm_variant_remember_start();
  let fileName = '';

  const showAllFields = () => {
    for (const f of app.fields) app.showField(f);
  };

  // -- The variant's note, as the window shows it: not modal, so the run goes
  // on while the task is read; a long task scrolls, OK always in view.
  const note = element('dialog', { id: 'variant-note', className: 'variant-dialog' });
  const noteTitle = element('h1', { id: 'variant-note-title' });
  const noteText = element('div', { id: 'variant-note-text', tabIndex: 0 });
  noteText.setAttribute('role', 'document');
  const noteOk = element('button', { id: 'variant-note-ok', type: 'submit', value: 'ok', textContent: 'OK' });
  note.append(noteTitle, noteText, element('form', { method: 'dialog' }, [noteOk]));
  note.setAttribute('aria-labelledby', noteTitle.id);
  noteText.setAttribute('aria-labelledby', noteTitle.id);

  function showTitleAndNote() {
    const title = app.str(m._cm_variant_part(0));
    const text = app.str(m._cm_variant_part(1));
    if (!title && !text) return;
    noteTitle.textContent = title
      ? tr('cm::VariantActions', 'Вариант — %1').replace('%1', () => title)
      : tr('cm::VariantActions', 'Вариант');
    noteText.textContent = title + (text ? (title ? '\n\n' : '') + text : '');
    noteText.scrollTop = 0;
    if (note.open) note.close();
    note.show();
    noteOk.focus();
  }

  // What the window does once a variant opened: the texts shown, the note,
  // and a check asked for opens paused at its moment with the check.
  function opened() {
    showAllFields();
    showTitleAndNote();
    if (app.str(m._cm_variant_part(4)) !== 'check') return;
    const moment = app.str(m._cm_variant_part(2));
    const keysText = app.str(m._cm_variant_part(3));
    const keys = keysText ? keysText.split('\n') : [];
    m._cm_variant_go_to_check();
    window.dispatchEvent(new CustomEvent('cm-check-asked', { detail: { moment, keys } }));
  }

  // -- Opening a file: from the chooser or dropped.
  async function openFile(file) {
    let part;
    try {
      part = await file.slice(0, kMaxFileBytes + 1).arrayBuffer();
    } catch (e) {
      // A folder, or a file gone or locked since it was chosen.
      app.withText(file.name, (name) => app.withText(String(e?.message ?? e), (why) => m._cm_variant_unreadable(name, why)));
      return;
    }
    const bytes = new Uint8Array(part);
    const p = m._malloc(Math.max(1, bytes.length));
    let ok = 0;
    try {
      m.HEAPU8.set(bytes, p);
      ok = app.withText(file.name, (name) => m._cm_variant_open_file(p, bytes.length, file.size, name));
    } finally {
      m._free(p);
    }
    if (ok) {
      fileName = file.name;
      opened();
    }
  }
  const openGuarded = (file) => {
    openFile(file).then(app.guard(() => {}), app.guard((e) => { throw e; }));
  };

  const chooser = element('input', { type: 'file', id: 'variant-file', accept: `.${kSuffix}` });
  chooser.hidden = true;
  chooser.addEventListener('change', () => {
    const file = chooser.files?.[0];
    chooser.value = '';
    if (file) openGuarded(file);
  });
  const askOpen = () => chooser.click();

  // A file dropped anywhere on the page is opened; text dropped into a field
  // is still the field's.
  const carriesFiles = (e) => [...(e.dataTransfer?.types ?? [])].includes('Files');
  for (const type of ['dragenter', 'dragover']) {
    document.addEventListener(type, (e) => {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
    });
  }
  document.addEventListener('drop', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    const file = e.dataTransfer.files[0];
    if (file) openGuarded(file);
  });

  // -- Saving: the title and note asked, then a download.
  const details = element('dialog', { id: 'variant-details', className: 'variant-dialog' });
  const detailsTitle = element('h1', { id: 'variant-details-title' });
  const titleLabel = element('label', { htmlFor: 'variant-title' });
  const titleInput = element('input', { id: 'variant-title', type: 'text', autocomplete: 'off' });
  const noteLabel = element('label', { htmlFor: 'variant-note-input' });
  const noteInput = element('textarea', { id: 'variant-note-input', rows: 6 });
  const saveButton = element('button', { id: 'variant-save', type: 'submit', value: 'save' });
  const cancelButton = element('button', { id: 'variant-cancel', type: 'submit', value: 'cancel' });
  cancelButton.formNoValidate = true;
  details.append(detailsTitle, element('form', { method: 'dialog' }, [
    element('div', { className: 'variant-row' }, [titleLabel, titleInput]),
    element('div', { className: 'variant-row' }, [noteLabel, noteInput]),
    element('div', { className: 'variant-buttons' }, [saveButton, cancelButton]),
  ]));
  details.setAttribute('aria-labelledby', detailsTitle.id);

  let back = null;
  function rememberFocus() {
    const a = document.activeElement;
    back = a instanceof HTMLElement && a !== document.body ? a : null;
  }
  function giveFocusBack() {
    if (back && back.isConnected) back.focus({ preventScroll: true });
    back = null;
  }

  function askSave() {
    if (details.open) return;
    detailsTitle.textContent = tr('cm::VariantActions', 'Сохранить вариант');
    titleLabel.textContent = tr('cm::VariantActions', 'Название:');
    noteLabel.textContent = tr('cm::VariantActions', 'Примечание:');
    saveButton.textContent = tr('cm::Page', 'Сохранить');
    cancelButton.textContent = tr('cm::Page', 'Отмена');
    titleInput.value = app.str(m._cm_variant_part(0));
    noteInput.value = app.str(m._cm_variant_part(1));
    rememberFocus();
    details.returnValue = '';
    details.showModal();
    titleInput.focus();
  }
  details.addEventListener('close', app.guard(() => {
    giveFocusBack();
    if (details.returnValue !== 'save') return;
    const name = fileName || `${tr('cm::VariantActions', 'вариант')}.${kSuffix}`;
    const text = app.withText(titleInput.value, (t) => app.withText(noteInput.value, (n) =>
      app.withText(name, (f) => app.str(m._cm_variant_save(t, n, f)))));
    if (!text) return;
    fileName = name;
    const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
    const a = element('a', { href: url, download: name });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }));
  // Enter in the note is a new line, not the dialog's answer.
  noteInput.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') e.stopPropagation();
  });

  // -- The link: in the address, on the clipboard, and shown to be selected.
  const share = element('dialog', { id: 'variant-share', className: 'variant-dialog' });
  const shareTitle = element('h1', { id: 'variant-share-title' });
  const shareText = element('p', { id: 'variant-share-text' });
  const shareLink = element('input', { id: 'variant-share-link', type: 'text', readOnly: true });
  const shareOk = element('button', { id: 'variant-share-ok', type: 'submit', value: 'ok', textContent: 'OK' });
  share.append(shareTitle, shareText, shareLink, element('form', { method: 'dialog' }, [shareOk]));
  share.setAttribute('aria-labelledby', shareTitle.id);
  share.addEventListener('close', giveFocusBack);
  shareLink.addEventListener('focus', () => shareLink.select());

  async function shareVariant() {
    const fragment = app.str(m._cm_variant_link());
    if (!fragment) return;
    history.replaceState(history.state, '', `#${fragment}`);
    const link = window.location.href;
    let copied = false;
    try {
      await navigator.clipboard.writeText(link);
      copied = true;
    } catch {
      // Not copied (no permission, or not a secure page): it is shown to be copied by hand.
    }
    shareTitle.textContent = tr('cm::Page', 'Ссылка на вариант');
    shareText.textContent = copied
      ? tr('cm::Page', 'Ссылка скопирована в буфер обмена:')
      : tr('cm::Page', 'Скопируйте ссылку:');
    shareLink.value = link;
    rememberFocus();
    share.showModal();
    shareLink.focus();
    shareLink.select();
  }

  function openLink() {
    const fragment = window.location.hash.replace(/^#/, '');
    if (!fragment) return;
    const ok = app.withText(fragment, (f) => m._cm_variant_open_link(f));
    if (ok) opened();
  }
  window.addEventListener('hashchange', app.guard(openLink));

  const reset = () => {
    m._cm_variant_reset();
    showAllFields();
  };

  document.body.append(note, details, share, chooser);

  const file = app.menus.file;
  file.item({ id: 'menu-open-variant', text: () => tr('cm::VariantActions', 'Открыть вариант…'), shortcut: 'Ctrl+O', run: app.guard(askOpen) });
  file.item({ id: 'menu-save-variant', text: () => tr('cm::VariantActions', 'Сохранить вариант…'), shortcut: 'Ctrl+S', run: app.guard(askSave) });
  file.item({ id: 'menu-reset-variant', text: () => tr('cm::VariantActions', 'Сбросить к исходным'), run: app.guard(reset) });
  file.item({ id: 'menu-share-variant', text: () => tr('cm::Page', 'Поделиться ссылкой'), run: app.guard(() => { shareVariant().catch(app.guard((e) => { throw e; })); }) });
  file.separator();

  document.addEventListener('keydown', (e) => {
    if (document.querySelector('dialog[open]:modal')) return;
    const key = e.key.toLowerCase();
    if (!e.ctrlKey || e.altKey || e.shiftKey || e.metaKey) return;
    if (key === 'o' || key === 'щ') {
      e.preventDefault();
      app.guard(askOpen)();
    } else if (key === 's' || key === 'ы') {
      e.preventDefault();
      app.guard(askSave)();
    }
  });

  // A link the page was opened with.
  app.guard(openLink)();
}
