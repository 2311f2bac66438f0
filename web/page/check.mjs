// "Анализ → Проверить решение…" as the window has it: the run stops, and for
// the moment shown the student types any of the values the readouts list;
// each is marked right or wrong as it is typed, and the program's values
// show only on "Показать ответ". The program gives the values, reads and
// judges what is typed and writes every number; this only lays out the rows
// and words the marks. A variant that asks for a check (the event
// `cm-check-asked`, { moment, keys }) opens it at its moment with the values
// it asks.
import { onLanguageChange, tr } from './texts.mjs';

const C = 'cm::SolutionCheckDialog';
const A = 'cm::AnalysisWindow';

// The analysis window's own row and column names, in the readouts' order
// (the program numbers the vectors and columns so).
const kVectorNames = [
  'Положение точки',
  'Относительная скорость',
  'Переносная скорость',
  'Абсолютная скорость',
  'Относительное касательное ускорение',
  'Относительное нормальное ускорение',
  'Переносное ускорение',
  'Кориолисово ускорение',
  'Абсолютное ускорение',
];
const kComponentNames = ['x', 'y', 'z', 'модуль'];
const kMark = { none: 0, right: 1, wrong: 2, unreadable: 3 };

export function install(app) {
  // The dialog is made the first time it is asked for: the page starts
  // without its rows.
  let ui = null;
  const ensure = () => (ui ??= makeCheck(app));
  // The values the open variant asks for, else any, as the window's menu
  // asks them: the variant the program now holds says which.
  const variantKeys = () => app.str(app.m._cm_variant_part(3)).split('\n').filter((k) => k !== '');

  app.menus.analysis.item({
    id: 'analysis-check',
    text: () => tr('cm::StudyTools', 'Проверить решение…'),
    run: app.guard(() => ensure().ask(variantKeys())),
  });

  // A variant that asks for a check opens paused at its moment, with it.
  window.addEventListener('cm-check-asked', app.guard((e) => {
    const detail = e.detail ?? {};
    const keys = Array.isArray(detail.keys) ? detail.keys.map(String) : [];
    const text = typeof detail.moment === 'number' ? String(detail.moment).replace('.', app.separator()) : String(detail.moment ?? '');
    const moved = app.withText(text, (p) => app.m._cm_check_go_to_moment(p));
    if (moved === 1) {
      const message = tr('cm::InstantTools', 'Момент времени должен быть конечным неотрицательным числом секунд: «%1»').replace('%1', () => text);
      app.withText(message, (p) => app.m._cm_check_report_failure(p));
    }
    ensure().ask(keys);
  }));
}

function makeCheck(app) {
  const { m, str, withText } = app;

  const dialog = document.createElement('dialog');
  dialog.id = 'check';
  dialog.className = 'tool-dialog';
  dialog.setAttribute('aria-labelledby', 'check-title');
  const title = document.createElement('h1');
  title.id = 'check-title';
  const moment = document.createElement('p');
  moment.id = 'check-moment';
  const rule = document.createElement('p');
  rule.id = 'check-rule';
  const scroll = document.createElement('div');
  scroll.className = 'check-scroll';
  const table = document.createElement('table');
  table.id = 'check-table';
  const head = document.createElement('tr');
  const headCells = [0, 1, 2, 3].map(() => {
    const th = document.createElement('th');
    th.scope = 'col';
    head.append(th);
    return th;
  });
  const thead = document.createElement('thead');
  thead.append(head);
  const tbody = document.createElement('tbody');
  table.append(thead, tbody);
  scroll.append(table);

  const rows = [];
  for (let i = 0; i < m._cm_check_count(); ++i) {
    const key = str(m._cm_check_key(i));
    const id = key.replace(/\./g, '-');
    const tr_ = document.createElement('tr');
    tr_.dataset.key = key;
    const nameCell = document.createElement('th');
    nameCell.scope = 'row';
    const label = document.createElement('label');
    label.htmlFor = `check-entry-${id}`;
    nameCell.append(label);
    const entryCell = document.createElement('td');
    const input = document.createElement('input');
    input.type = 'text';
    input.id = `check-entry-${id}`;
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('aria-describedby', `check-mark-${id}`);
    entryCell.append(input);
    const markCell = document.createElement('td');
    markCell.id = `check-mark-${id}`;
    markCell.className = 'check-mark';
    const answerCell = document.createElement('td');
    answerCell.id = `check-answer-${id}`;
    answerCell.className = 'check-answer';
    tr_.append(nameCell, entryCell, markCell, answerCell);
    tbody.append(tr_);
    const row = {
      index: i, key, el: tr_, label, input, markCell, answerCell,
      vector: m._cm_check_vector(i), component: m._cm_check_component(i), unit: str(m._cm_check_unit(i)),
    };
    rows.push(row);
    input.addEventListener('input', app.guard(() => markRow(row)));
  }

  const buttons = document.createElement('div');
  buttons.className = 'buttons';
  const reveal = document.createElement('button');
  reveal.type = 'button';
  reveal.id = 'check-show';
  const close = document.createElement('button');
  close.type = 'button';
  close.id = 'check-close';
  buttons.append(reveal, close);
  dialog.append(title, moment, rule, scroll, buttons);
  document.body.append(dialog);

  let answersShown = false;
  let shownAt = null; // the revision and separator the rows were last judged at
  let back = null;

  const unitText = (row) => tr('cm::Units', row.unit);
  const valueName = (row) => `${tr(A, kVectorNames[row.vector])}, ${tr(A, kComponentNames[row.component])} (${unitText(row)})`;

  function relabel() {
    title.textContent = tr(C, 'Проверить решение');
    dialog.setAttribute('aria-description', tr(C, 'Введите найденные значения: каждое отмечается как верное или неверное по значению программы в показанный момент'));
    rule.textContent = tr(C, 'Значение верно, если отличается от значения программы не больше чем на 1 % или на %1 (последний знак показаний), смотря что больше. Числа вводятся как в полях окна.')
      .replace('%1', () => str(m._cm_check_last_digit()));
    ['Величина', 'Ваш ответ', 'Оценка', 'Ответ программы'].forEach((t, i) => { headCells[i].textContent = tr(C, t); });
    for (const row of rows) row.label.textContent = valueName(row);
    reveal.textContent = tr(C, 'Показать ответ');
    close.textContent = tr('cm::Page', 'Закрыть');
  }
  relabel();

  function setText(el, text) {
    if (el.textContent !== text) el.textContent = text;
  }

  function markRow(row) {
    const mark = withText(row.input.value, (p) => m._cm_check_judge(row.index, p));
    let text = '';
    if (mark === kMark.right) text = tr(C, 'верно');
    else if (mark === kMark.wrong) text = tr(C, 'неверно');
    else if (mark === kMark.unreadable) text = str(m._cm_check_message());
    setText(row.markCell, text);
    row.markCell.classList.toggle('right', mark === kMark.right);
    row.markCell.classList.toggle('wrong', mark === kMark.wrong || mark === kMark.unreadable);
    if (mark === kMark.unreadable) row.input.setAttribute('aria-invalid', 'true');
    else row.input.removeAttribute('aria-invalid');
  }

  // The moment shown may have changed: the header, the marks and any shown
  // answers follow it.
  function update(force = false) {
    const at = `${m._cm_check_revision()}\n${app.separator()}`;
    if (!force && at === shownAt) return;
    shownAt = at;
    m._cm_check_sample();
    setText(moment, tr(C, 'Момент t = %1 с').replace('%1', () => str(m._cm_check_moment())));
    for (const row of rows) {
      if (row.el.hidden) continue;
      markRow(row);
      setText(row.answerCell, answersShown ? `${str(m._cm_check_answer(row.index))} ${unitText(row)}` : '');
    }
  }

  // Shows only the values named by `keys`, or all when none is known; the
  // entries are cleared and the answers hidden again.
  function ask(keys) {
    const asked = withText(keys.join('\n'), (p) => str(m._cm_check_asked(p)));
    for (const row of rows) {
      row.el.hidden = asked[row.index] !== '1';
      row.input.value = '';
      row.answerCell.textContent = '';
    }
    answersShown = false;
    m._cm_check_pause();
    if (!dialog.open) {
      const a = document.activeElement;
      back = a instanceof HTMLElement && a !== document.body && !dialog.contains(a) ? a : null;
      dialog.show();
    }
    placeOverScene();
    update(true);
    app.refresh();
    rows.find((r) => !r.el.hidden)?.input.focus({ preventScroll: true });
    scroll.scrollTop = 0;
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
    if (!dialog.open) return;
    dialog.close();
  }
  dialog.addEventListener('close', () => {
    const to = back;
    back = null;
    if (to && to.isConnected) to.focus({ preventScroll: true });
  });

  reveal.addEventListener('click', app.guard(() => {
    answersShown = true;
    update(true);
  }));
  close.addEventListener('click', hide);
  dialog.addEventListener('keydown', (e) => {
    // The page's own keys (Space, the arrows of the clock) stay with the dialog.
    e.stopPropagation();
    if (e.key === 'Escape' && !e.ctrlKey && !e.altKey && !e.shiftKey) {
      e.preventDefault();
      hide();
    }
  });

  app.onRefresh(() => { if (dialog.open) update(); });
  onLanguageChange(() => {
    relabel();
    if (dialog.open) update(true);
  });
  return { ask };
}
