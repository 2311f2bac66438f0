// "Анализ движения" as a panel of the page, beside the scene: the plots of
// the point's coordinates and speeds over the run, the readouts of every
// vector of the composite motion at the latest moment as a table, the
// copied values and the run as a CSV download. The numbers, the copied text
// and the file are the program's (model/readouts through entry_analysis);
// this only shows them, and reads the recorder only while the panel is open.
import { load, save } from './store.mjs';
import { language, onLanguageChange, tr } from './texts.mjs';

const kWindow = 'cm::AnalysisWindow';
const kTools = 'cm::StudyTools';
const kPage = 'cm::Page';
const kStoreKey = 'analysis.open';
// As the window: nobody reads numbers faster than five times a second, and
// a plot that moves once a second is still live.
const kReadoutsMs = 200;
const kPlotMs = 1000;

// The rows in the order the program lists them (CheckedVector), the columns.
const kRows = [
  'Положение точки', 'Относительная скорость', 'Переносная скорость', 'Абсолютная скорость',
  'Относительное касательное ускорение', 'Относительное нормальное ускорение',
  'Переносное ускорение', 'Кориолисово ускорение', 'Абсолютное ускорение',
];
const kColumns = ['x', 'y', 'z', 'модуль'];
const kColumnTexts = new Set(['модуль']);
const kUnitsHead = 'ед. изм.';
// Blue, green and orange, as the window's plots; told apart by the legend too.
const kSeriesColours = ['rgb(32, 159, 223)', 'rgb(153, 202, 83)', 'rgb(246, 166, 37)'];

// Qt's arg(): %1, %2 ... in order; %L1 writes a count with the language's
// digit grouping.
function fill(text, ...values) {
  return text.replace(/%(L?)(\d)/g, (whole, local, n) => {
    const v = values[Number(n) - 1];
    if (v === undefined) return whole;
    return local ? new Intl.NumberFormat(language()).format(v) : String(v);
  });
}

function element(tag, { id, className, text } = {}) {
  const el = document.createElement(tag);
  if (id) el.id = id;
  if (className) el.className = className;
  if (text !== undefined) el.textContent = text;
  return el;
}

function setText(el, text) {
  if (el.textContent !== text) el.textContent = text;
}

export function install(app) {
  const { m, str, withText, guard } = app;
  let open = load(kStoreKey, (v) => typeof v === 'boolean') ?? false;

  // -- The panel ---------------------------------------------------------------
  const panel = element('section', { id: 'analysis', className: 'analysis' });
  panel.setAttribute('aria-labelledby', 'analysis-title');
  panel.hidden = true;
  const head = element('div', { className: 'analysis-head' });
  const title = element('h2', { id: 'analysis-title' });
  const close = element('button', { id: 'analysis-close', className: 'analysis-close', text: '×' });
  close.type = 'button';
  head.append(title, close);

  const plotsBox = element('div', { id: 'analysis-plots', className: 'analysis-plots' });
  plotsBox.setAttribute('role', 'group');
  const plotBoxes = [0, 1].map((i) => {
    const box = element('figure', { id: i === 0 ? 'coordinates-plot' : 'speeds-plot', className: 'analysis-plot' });
    box.setAttribute('role', 'img');
    plotsBox.append(box);
    return box;
  });

  const table = element('table', { id: 'analysis-readouts', className: 'readouts' });
  const caption = element('caption', { id: 'analysis-moment' });
  const description = element('p', { id: 'analysis-readouts-about', className: 'analysis-about' });
  table.setAttribute('aria-describedby', description.id);
  const headRow = element('tr');
  headRow.append(element('td'));
  const columnHeads = kColumns.map(() => {
    const th = element('th');
    th.scope = 'col';
    headRow.append(th);
    return th;
  });
  const unitsHead = element('th');
  unitsHead.scope = 'col';
  headRow.append(unitsHead);
  const thead = element('thead');
  thead.append(headRow);
  const tbody = element('tbody');
  const rowHeads = [];
  const cells = [];
  const unitCells = [];
  for (let r = 0; r < kRows.length; ++r) {
    const tr_ = element('tr');
    const th = element('th');
    th.scope = 'row';
    rowHeads.push(th);
    tr_.append(th);
    for (let c = 0; c < kColumns.length; ++c) {
      const td = element('td', { className: 'readout' });
      cells.push(td);
      tr_.append(td);
    }
    const unit = element('td', { className: 'unit' });
    unitCells.push(unit);
    tr_.append(unit);
    tbody.append(tr_);
  }
  table.append(caption, thead, tbody);
  const coriolis = element('p', { id: 'analysis-coriolis', className: 'analysis-note' });

  const buttons = element('div', { className: 'analysis-buttons' });
  const copyButton = element('button', { id: 'analysis-copy', className: 'analysis-button' });
  const exportButton = element('button', { id: 'analysis-export', className: 'analysis-button' });
  copyButton.type = exportButton.type = 'button';
  buttons.append(copyButton, exportButton);
  panel.append(head, plotsBox, table, description, coriolis, buttons);
  document.body.append(panel);

  // -- The export's dialog -------------------------------------------------------
  const csvDialog = element('dialog', { id: 'csv-dialog', className: 'csv-dialog' });
  csvDialog.setAttribute('aria-labelledby', 'csv-title');
  const csvTitle = element('h1', { id: 'csv-title' });
  const formats = element('fieldset', { className: 'csv-formats' });
  const formatInputs = ['point', 'comma'].map((name) => {
    const label = element('label', { className: 'csv-format' });
    const input = element('input', { id: `csv-format-${name}` });
    input.type = 'radio';
    input.name = 'csv-format';
    input.value = name;
    const text = element('span');
    label.append(input, text);
    formats.append(label);
    return { input, text };
  });
  const everyLine = element('p', { className: 'csv-every' });
  const everyLabel = element('label', { id: 'csv-every-label' });
  everyLabel.htmlFor = 'csv-every';
  const everyInput = element('input', { id: 'csv-every' });
  everyInput.type = 'number';
  everyInput.min = '1';
  everyInput.step = '1';
  everyLine.append(everyLabel, ' ', everyInput);
  const rowsNote = element('p', { id: 'csv-rows', className: 'csv-rows' });
  rowsNote.setAttribute('aria-live', 'polite');
  everyInput.setAttribute('aria-describedby', rowsNote.id);
  const csvButtons = element('div', { className: 'csv-buttons' });
  const saveButton = element('button', { id: 'csv-save' });
  const cancelButton = element('button', { id: 'csv-cancel' });
  saveButton.type = cancelButton.type = 'button';
  csvButtons.append(saveButton, cancelButton);
  csvDialog.append(csvTitle, formats, everyLine, rowsNote, csvButtons);
  document.body.append(csvDialog);

  // -- Texts -----------------------------------------------------------------------
  function label() {
    setText(title, tr(kWindow, 'Анализ движения'));
    close.setAttribute('aria-label', tr(kPage, 'Закрыть анализ движения'));
    close.title = close.getAttribute('aria-label');
    panel.setAttribute('aria-description', tr(kWindow,
      'Графики координат и скоростей точки по времени и значения векторов сложного движения в показанный момент'));
    columnHeads.forEach((th, i) => setText(th, kColumnTexts.has(kColumns[i]) ? tr(kWindow, kColumns[i]) : kColumns[i]));
    setText(unitsHead, tr(kWindow, kUnitsHead));
    rowHeads.forEach((th, i) => setText(th, tr(kWindow, kRows[i])));
    setText(description, tr(kWindow, 'Проекции x, y, z и модуль каждого вектора сложного движения точки'));
    table.setAttribute('aria-label', tr(kWindow, 'Векторы сложного движения'));
    setText(copyButton, tr(kWindow, 'Копировать значения'));
    setText(exportButton, tr(kWindow, 'Экспорт в CSV…'));
    setText(formatInputs[0].text, tr(kTools, 'CSV: десятичная точка, через запятую (*.csv)'));
    setText(formatInputs[1].text, tr(kTools, 'CSV для русских таблиц: десятичная запятая, через точку с запятой (*.csv)'));
    setText(everyLabel, tr(kTools, 'Строки: каждый N-й шаг, N ='));
    formats.setAttribute('aria-label', tr(kPage, 'Формат файла'));
    setText(saveButton, tr(kPage, 'Сохранить'));
    setText(cancelButton, tr(kPage, 'Отмена'));
    plotBoxes[0].setAttribute('aria-label', `${tr(kWindow, 'Координаты x, y, z точки в зависимости от времени t')}; ${tr('cm::Units', 'м')}, ${tr('cm::Units', 'с')}`);
    plotBoxes[1].setAttribute('aria-label', `${tr(kWindow, 'Абсолютная, относительная и переносная скорости точки в зависимости от времени t')}; ${tr('cm::Units', 'м/с')}, ${tr('cm::Units', 'с')}`);
  }
  label();

  // -- The readouts ---------------------------------------------------------------
  let lastReadouts = -Infinity;
  // What the recorder held when the readouts and the plots were last shown.
  let readoutsRevision = -1;
  let plotsRevision = -1;
  let movingShown = null;
  const costs = { readouts: { count: 0, ms: 0, max: 0 }, plots: { count: 0, ms: 0, max: 0 } };
  function measured(kind, fn) {
    const t0 = performance.now();
    fn();
    const ms = performance.now() - t0;
    const c = costs[kind];
    ++c.count;
    c.ms += ms;
    c.max = Math.max(c.max, ms);
  }

  // The moment's line as shown, for the copied text too.
  function momentLine(number) {
    return fill(tr(kWindow, 'Значения в момент t = %1 с'), number);
  }

  function showReadouts() {
    const lines = str(m._cm_readouts()).split('\n');
    if (lines.length < 1 + kRows.length) return;
    setText(caption, momentLine(lines[0]));
    for (let r = 0; r < kRows.length; ++r) {
      const parts = lines[1 + r].split('\t');
      for (let c = 0; c < kColumns.length; ++c) setText(cells[r * kColumns.length + c], parts[c]);
      setText(unitCells[r], tr('cm::Units', parts[kColumns.length]));
    }
    const moving = m._cm_moving_point() === 1;
    if (moving !== movingShown) {
      movingShown = moving;
      setText(coriolis, moving
        ? tr(kWindow, 'Точка движется по диску: переносное движение — движение тележки и вращение диска, относительное — движение точки по диску; кориолисово ускорение 2ω×vr.')
        : tr(kWindow, 'Кориолисово ускорение равно нулю: переносное движение тележки поступательное, его угловая скорость равна нулю.'));
    }
  }

  // The words of the copied text, as the panel shows them.
  function copiedText() {
    showReadouts();
    const words = [
      caption.textContent,
      ...columnHeads.map((th) => th.textContent),
      unitsHead.textContent,
      ...rowHeads.map((th) => th.textContent),
      ...unitCells.map((td) => td.textContent),
    ];
    return withText(words.join('\n'), (w) => str(m._cm_readouts_copy(w)));
  }

  async function copyReadouts() {
    const text = copiedText();
    try {
      await navigator.clipboard.writeText(text);
    } catch (e) {
      app.reportFailure(fill(tr(kPage, 'Не удалось скопировать значения: %1'), String(e?.message ?? e)));
    }
  }

  // -- The plots ----------------------------------------------------------------------
  let uPlot = null;
  let loading = null;
  const plots = [];
  let lastPlot = -Infinity;
  let plottedSize = 0;

  function loadLibrary() {
    if (!loading) {
      // The library and its style only once the panel is first opened: a
      // page that never opens it loads nothing more.
      const link = document.createElement('link');
      link.rel = 'stylesheet';
      link.href = 'uplot.css';
      document.head.append(link);
      loading = import('./uplot.mjs').then((mod) => {
        uPlot = mod.default;
        makePlots();
        refreshPanel(true);
      }).catch((e) => app.reportFailure(String(e?.message ?? e)));
    }
    return loading;
  }

  function plotSize() {
    const w = Math.max(120, Math.floor(plotsBox.clientWidth));
    return { width: w, height: Math.max(150, Math.round(w * 0.4)) };
  }

  function plotOptions(kind) {
    const second = tr('cm::Units', 'с');
    const coordinates = kind === 0;
    const unit = tr('cm::Units', coordinates ? 'м' : 'м/с');
    const names = coordinates
      ? ['x', 'y', 'z']
      : [tr(kWindow, '|v| абсолютная'), tr(kWindow, '|vr| относительная'), tr(kWindow, '|ve| переносная')];
    return {
      ...plotSize(),
      title: `${tr(kWindow, coordinates ? 'Координаты точки' : 'Скорость точки')}, ${unit}`,
      scales: {
        x: { time: false, range: (u, lo, hi) => [lo, hi > lo ? hi : lo + 1] },
        y: { range: (u, lo, hi) => uPlot.rangeNum(coordinates ? lo : 0, hi > lo ? hi : lo + 1, 0.1, true) },
      },
      axes: [
        { label: `t, ${second}`, stroke: '#000', size: 34, labelSize: 18 },
        { label: unit, stroke: '#000', size: 50, labelSize: 20 },
      ],
      series: [
        { label: `t, ${second}` },
        ...names.map((name, i) => ({ label: name, stroke: kSeriesColours[i], width: 2, points: { show: false } })),
      ],
      legend: { live: false },
      cursor: { show: false },
    };
  }

  function makePlots() {
    for (const p of plots) p.destroy();
    plots.length = 0;
    for (let i = 0; i < 2; ++i) {
      plotBoxes[i].replaceChildren();
      plots.push(new uPlot(plotOptions(i), [[], [], [], []], plotBoxes[i]));
    }
    plottedSize = -1;
    plotsRevision = -1;
  }

  function showPlots() {
    const n = m._cm_plot_take();
    const series = [];
    for (let s = 0; s < 7; ++s) {
      const v = new Array(n);
      // A value the program cannot give breaks the line, as in the window.
      for (let i = 0; i < n; ++i) {
        const x = m._cm_plot_value(s, i);
        v[i] = Number.isFinite(x) ? x : null;
      }
      series.push(v);
    }
    plots[0].setData([series[0], series[1], series[2], series[3]]);
    plots[1].setData([series[0], series[4], series[5], series[6]]);
    plottedSize = n;
  }

  // -- Showing what changed -------------------------------------------------------------
  function refreshPanel(now = false) {
    if (!open) return;
    const revision = m._cm_analysis_revision();
    const t = performance.now();
    if (revision !== readoutsRevision && (now || t - lastReadouts >= kReadoutsMs)) {
      measured('readouts', showReadouts);
      lastReadouts = t;
      readoutsRevision = revision;
    }
    if (plots.length > 0 && revision !== plotsRevision) {
      // A restart empties the record: the plots follow at once, and show
      // the new run's first tick at once too.
      const size = m._cm_csv_figure(0);
      const restarted = size < plottedSize || (plottedSize === 0 && size > 0);
      if (now || restarted || t - lastPlot >= kPlotMs) {
        measured('plots', showPlots);
        lastPlot = t;
        plotsRevision = revision;
      }
    }
  }
  app.onRefresh(() => refreshPanel());

  function width() {
    return Math.round(Math.min(640, Math.max(360, window.innerWidth * 0.4)));
  }

  function setOpen(on, focus = false) {
    open = on;
    save(kStoreKey, on);
    panel.hidden = !on;
    app.insets.right = on ? width() : 0;
    if (on) panel.style.width = `${app.insets.right}px`;
    app.place();
    if (on) {
      readoutsRevision = plotsRevision = -1;
      loadLibrary();
      if (plots.length > 0) for (const p of plots) p.setSize(plotSize());
      refreshPanel(true);
      if (focus) title.focus({ preventScroll: true });
    }
  }
  title.tabIndex = -1;

  window.addEventListener('resize', () => {
    if (!open) return;
    app.insets.right = width();
    panel.style.width = `${app.insets.right}px`;
    for (const p of plots) p.setSize(plotSize());
  });

  onLanguageChange(() => {
    label();
    movingShown = null;
    if (uPlot) makePlots();
    refreshPanel(true);
  });

  // -- The CSV export ---------------------------------------------------------------------
  let exportReturn = null;
  function rowsText(every) {
    const sheet = m._cm_csv_figure(3);
    const written = m._cm_csv_rows(every);
    switch (m._cm_csv_fit(every)) {
    case 0: return fill(tr(kTools, 'Строк в файле: %L1.'), written);
    case 1: return fill(tr(kTools, 'Прогон длиннее, чем вмещает таблица (%L1 строк): в файле каждый %2-й шаг, строк: %L3.'), sheet, every, written);
    default: return fill(tr(kTools, 'Прогон длиннее, чем вмещает таблица (%L1 строк): в файле строк %L2, таблица отбросит лишние без предупреждения.'), sheet, written);
    }
  }
  function chosenEvery() {
    const n = Math.floor(Number(everyInput.value));
    const top = Math.max(1, m._cm_csv_figure(0));
    return Number.isFinite(n) ? Math.min(top, Math.max(1, n)) : 1;
  }
  function askExport() {
    const rows = m._cm_csv_figure(0);
    const capacity = m._cm_csv_figure(1);
    const dt = m._cm_csv_figure(2);
    let text = fill(tr(kTools, 'Экспорт данных: весь прогон, до %L1 шагов'), capacity);
    if (dt > 0 && Number.isFinite(dt)) {
      text += fill(tr(kTools, ' (%1 ч при шаге %2 с)'),
        str(m._cm_csv_title_figure(capacity * dt / 3600, 3)), str(m._cm_csv_title_figure(dt, 6)));
    }
    setText(csvTitle, text);
    // Both formats hold the same numbers; Russian spreadsheets read only the
    // second, so it is chosen where the language writes a decimal comma.
    const comma = app.separator() === ',';
    formatInputs[comma ? 1 : 0].input.checked = true;
    everyInput.max = String(Math.max(1, rows));
    everyInput.value = String(m._cm_csv_figure(4));
    setText(rowsNote, rowsText(chosenEvery()));
    exportReturn = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    csvDialog.showModal();
    formatInputs[comma ? 1 : 0].input.focus();
  }
  everyInput.addEventListener('input', () => setText(rowsNote, rowsText(chosenEvery())));
  // Enter in the dialog saves, as a file dialog's default button.
  csvDialog.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && e.target instanceof HTMLInputElement) {
      e.preventDefault();
      saveButton.click();
    }
  });
  cancelButton.addEventListener('click', () => csvDialog.close());
  csvDialog.addEventListener('close', () => {
    const back = exportReturn;
    exportReturn = null;
    if (back && back.isConnected) back.focus({ preventScroll: true });
  });
  saveButton.addEventListener('click', guard(() => {
    const comma = formatInputs[1].input.checked;
    const every = chosenEvery();
    csvDialog.close();
    // Taken in pieces within this one handler: the run does not move on
    // while it is written.
    const parts = [];
    m._cm_csv_begin(comma ? 1 : 0, every);
    for (;;) {
      const piece = str(m._cm_csv_next());
      if (!piece) break;
      parts.push(piece);
    }
    const url = URL.createObjectURL(new Blob(parts, { type: 'text/csv;charset=utf-8' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = 'composite-motion.csv';
    a.hidden = true;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }));

  // -- Events ---------------------------------------------------------------------------
  copyButton.addEventListener('click', guard(() => { copyReadouts(); }));
  exportButton.addEventListener('click', guard(askExport));
  close.addEventListener('click', guard(() => {
    setOpen(false);
    document.getElementById('client')?.focus({ preventScroll: true });
  }));
  panel.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && !e.ctrlKey && !e.altKey) {
      e.preventDefault();
      close.click();
      return;
    }
    // The window's Copy: the values, unless text of the panel is selected.
    const key = e.key.toLowerCase();
    if ((e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && (key === 'c' || key === 'с')) {
      const selection = window.getSelection();
      if (selection && !selection.isCollapsed && panel.contains(selection.anchorNode)) return;
      e.preventDefault();
      copyButton.click();
    }
  });

  // The window's Файл menu has the export too, after the screenshot.
  app.menus.file.item({
    id: 'menu-file-csv',
    text: () => tr(kTools, 'Экспорт данных в CSV…'),
    run: guard(askExport),
  });
  app.menus.analysis.item({
    id: 'menu-analysis-window',
    text: () => tr(kTools, 'Анализ движения…'),
    run: guard(() => {
      if (open) title.focus({ preventScroll: true });
      else setOpen(true, true);
    }),
  });

  if (open) setOpen(true);

  // Read-only figures for the page checks and the benchmark.
  window.compositeMotionAnalysis = Object.freeze({
    open: () => open,
    plotted: () => plottedSize,
    costs: () => JSON.parse(JSON.stringify(costs)),
  });
}
