// The analysis panel against the native window: its readouts and copied
// text equal the window's for the same run and moment, the plots draw the
// run and follow a restart, the CSV download is the window's file, the
// panel works from the keyboard, is remembered, and costs nothing closed.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { launch } from './browser.mjs';
import { referencePath, until, waitTicks } from './support.mjs';

const run = promisify(execFile);
let app;
before(async () => { app = await launch(); });
after(async () => { await app?.close(); });

const fieldArgs = (typed) => Object.entries(typed).map(([c, t]) => `${c}=${t}`);

// The window's copied text after `ticks` ticks.
async function nativeReadouts(ticks, separator, typed = {}) {
  const { stdout } = await run(referencePath(), ['readouts', String(ticks), separator, ...fieldArgs(typed)]);
  return stdout;
}

// The window's CSV export of that run.
async function nativeCsv(ticks, separator, format, every, typed = {}, moving = []) {
  const dir = mkdtempSync(join(tmpdir(), 'cm-web-csv-'));
  try {
    const out = join(dir, 'run.csv');
    await run(referencePath(), ['csv', String(ticks), separator, format, String(every), out, ...moving, ...fieldArgs(typed)]);
    return readFileSync(out, 'utf8');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function openPanel(page) {
  await page.click('#menu-analysis');
  await page.click('#menu-analysis-window');
  await until(page, () => window.compositeMotionAnalysis.open() && window.compositeMotionAnalysis.plotted() > 0);
}

// Pauses the run and waits until the table shows its last moment; returns
// the ticks taken.
async function pauseAndSettle(page) {
  await page.click('#Button1');
  const ticks = await page.evaluate(() => window.compositeMotion.ticks());
  await page.waitForTimeout(300); // the readouts follow at 5 Hz
  return ticks;
}

// The table as its cells read, one line a row, tab-separated, under the
// caption: the copied text's layout, from what the page shows.
async function shownTable(page) {
  return page.evaluate(() => {
    const t = document.getElementById('analysis-readouts');
    const lines = [t.caption.textContent];
    for (const row of t.rows) lines.push([...row.cells].map((c) => c.textContent).join('\t'));
    return `${lines.join('\n')}\n`;
  });
}

async function typeFields(page, edits) {
  for (const [id, keys] of Object.entries(edits)) {
    await page.click(`#${id}`);
    for (const k of keys) await page.keyboard.press(k);
  }
  const typed = {};
  for (const id of Object.keys(edits)) typed[id] = await page.evaluate((n) => window.compositeMotion.readText(n), id);
  return typed;
}

describe('the readouts', () => {
  const cases = [
    { name: 'the start variant under Russian', locale: 'ru-RU', separator: ',', edits: {} },
    // New coefficients and point, typed with real keys, then a restart.
    { name: 'typed coefficients and point', locale: 'ru-RU', separator: ',',
      edits: { MaskEdit1: ['Home', '7'], MaskEdit6: ['Home', '1', '3'], Edit2: ['Home', '2'], Edit6: ['Control+A', '0', ',', '3', '7', '5'] } },
    { name: 'a decimal point under English', locale: 'en-US', separator: '.', edits: {} },
  ];
  for (const c of cases) {
    test(`${c.name}: the table is the window's text for the same moment, and stays put while paused`, async () => {
      const page = await app.page({ width: 1200, height: 760, pageLocale: c.locale });
      let typed = {};
      let start = 0;
      if (Object.keys(c.edits).length > 0) {
        await page.click('#Button1');
        typed = await typeFields(page, c.edits);
        // The run starts again at the ticks counted so far: read in the
        // same turn as the restart, so no tick falls between.
        start = await page.evaluate(() => {
          const ticks = window.compositeMotion.ticks();
          document.getElementById('Button2').click();
          return ticks;
        });
      }
      await openPanel(page);
      await waitTicks(page, 30);
      const paused = await pauseAndSettle(page);
      const ticks = paused - start;
      const shown = await shownTable(page);
      const native = await nativeReadouts(ticks, c.separator, typed);
      if (c.locale === 'ru-RU') {
        assert.equal(shown, native);
      } else {
        // The words are the page's language's; the numbers and their
        // places are the window's.
        const numbers = (text) => text.split('\n').slice(2).map((l) => l.split('\t').slice(1, 5));
        assert.deepEqual(numbers(shown), numbers(native));
        const moment = (text) => text.split('\n')[0].match(/t =\s*(\S+)/)[1];
        assert.equal(moment(shown), moment(native));
      }
      // Paused: nothing moves, the table neither.
      await page.waitForTimeout(500);
      assert.equal(await page.evaluate(() => window.compositeMotion.ticks()), paused);
      assert.equal(await shownTable(page), shown);
      // Screen readers: a caption, heads of columns and rows.
      const structure = await page.evaluate(() => {
        const t = document.getElementById('analysis-readouts');
        return {
          caption: t.caption?.textContent ?? '',
          cols: t.querySelectorAll('thead th[scope="col"]').length,
          rows: t.querySelectorAll('tbody th[scope="row"]').length,
        };
      });
      assert.deepEqual({ cols: structure.cols, rows: structure.rows }, { cols: 5, rows: 9 });
      assert.ok(structure.caption.length > 0);
      await page.context().close();
    });
  }

  test('"Копировать значения" and Ctrl+C in the panel put the window\'s copied text on the clipboard', async () => {
    const page = await app.page({ width: 1200, height: 760 });
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: app.url });
    await openPanel(page);
    await waitTicks(page, 20);
    const ticks = await pauseAndSettle(page);
    const native = await nativeReadouts(ticks, ',');
    await page.evaluate(() => navigator.clipboard.writeText('before'));
    await page.click('#analysis-copy');
    await until(page, () => navigator.clipboard.readText().then((t) => t !== 'before'));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), native);
    // The window's Copy key, from the panel's own button.
    await page.evaluate(() => navigator.clipboard.writeText('before'));
    await page.focus('#analysis-export');
    await page.keyboard.press('Control+C');
    await until(page, () => navigator.clipboard.readText().then((t) => t !== 'before'));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), native);
    await page.context().close();
  });
});

describe('the plots', () => {
  // Pixels of each series' colour in the two plots' canvases.
  async function seriesPixels(page) {
    return page.evaluate(() => {
      const colours = [[32, 159, 223], [153, 202, 83], [246, 166, 37]];
      return ['#coordinates-plot', '#speeds-plot'].map((id) => {
        const canvas = document.querySelector(`${id} canvas`);
        const px = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const counts = [0, 0, 0];
        for (let i = 0; i < px.length; i += 4) {
          colours.forEach(([r, g, b], k) => {
            if (Math.abs(px[i] - r) <= 8 && Math.abs(px[i + 1] - g) <= 8 && Math.abs(px[i + 2] - b) <= 8) ++counts[k];
          });
        }
        return counts;
      });
    });
  }

  test('every series is drawn after ticks, the plots follow a restart, and a closed panel reads nothing', async () => {
    const page = await app.page({ width: 1200, height: 760 });
    await page.evaluate(() => {
      window.violations = [];
      document.addEventListener('securitypolicyviolation', (e) => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
    });
    await openPanel(page);
    await waitTicks(page, 80); // two seconds: the plots have moved at least once
    await page.waitForTimeout(1100);
    const drawn = await seriesPixels(page);
    for (const [plot, counts] of drawn.entries())
      for (const [k, n] of counts.entries()) assert.ok(n > 30, `plot ${plot}, series ${k}: ${n} pixels of its colour`);
    const before = await page.evaluate(() => window.compositeMotionAnalysis.plotted());
    assert.ok(before >= 80, `plotted ${before} points`);

    // A restart: the plots show the new run within a few ticks, not a
    // second later.
    await page.click('#Button2');
    await waitTicks(page, 4);
    const after = await page.evaluate(() => window.compositeMotionAnalysis.plotted());
    assert.ok(after >= 1 && after < 20, `plotted ${after} points after the restart`);
    const legend = await page.evaluate(() => [...document.querySelectorAll('#speeds-plot .u-legend .u-label')].map((e) => e.textContent));
    assert.deepEqual(legend.slice(-3), ['|v| абсолютная', '|vr| относительная', '|ve| переносная']);
    const titles = await page.evaluate(() => [...document.querySelectorAll('.analysis-plot .u-title')].map((e) => e.textContent));
    assert.deepEqual(titles, ['Координаты точки, м', 'Скорость точки, м/с']);
    // The library draws within the page's content policy.
    assert.deepEqual(await page.evaluate(() => window.violations), []);

    // Closed, the panel costs nothing: the recorder is not read again.
    await page.click('#analysis-close');
    assert.equal(await page.evaluate(() => window.compositeMotionAnalysis.open()), false);
    const costs = await page.evaluate(() => window.compositeMotionAnalysis.costs());
    await waitTicks(page, 40);
    assert.deepEqual(await page.evaluate(() => window.compositeMotionAnalysis.costs()), costs);
    // And the scene has the whole width again.
    assert.equal(await page.evaluate(() => window.compositeMotion.geometry().width), 1200);
    await page.context().close();
  });
});

// Same header, same rows, each cell's text the native one: the kinematics are
// computed in the program's extended precision in both builds, so every
// number has the window's bits.
function assertSameCsv(page, native, field) {
  const rows = (text) => text.split('\n').filter((l) => l.length > 0).map((l) => l.split(field));
  const a = rows(page), b = rows(native);
  assert.deepEqual(a[0], b[0]);
  assert.equal(a.length, b.length);
  const header = a[0];
  for (let r = 1; r < a.length; ++r) {
    assert.equal(a[r].length, header.length, `row ${r}`);
    for (let c = 0; c < header.length; ++c)
      assert.equal(a[r][c], b[r][c], `row ${r}, ${header[c]}`);
  }
}

describe('the CSV export', () => {
  const cases = [
    { name: 'point format, every tick, from the panel', format: 'point', every: 1, keys: [], from: ['#analysis-export'] },
    { name: 'comma format, every third tick, from the Файл menu', format: 'comma', every: 3, keys: ['Control+A', '3'],
      from: ['#menu-file', '#menu-file-csv'] },
  ];
  for (const c of cases) {
    test(`${c.name}: the download is the window's file for the same run`, async () => {
      const page = await app.page({ width: 1200, height: 760 });
      // The menu's export needs no panel.
      if (c.from[0] === '#analysis-export') await openPanel(page);
      await waitTicks(page, 30);
      const ticks = await pauseAndSettle(page);
      for (const selector of c.from) await page.click(selector);
      assert.equal(await page.evaluate(() => document.getElementById('csv-dialog').open), true);
      // Under Russian the comma format is offered first.
      assert.equal(await page.evaluate(() => document.getElementById('csv-format-comma').checked), true);
      assert.equal(await page.inputValue('#csv-every'), '1');
      assert.equal(await page.textContent('#csv-rows'), `Строк в файле: ${ticks + 1}.`);
      assert.match(await page.textContent('#csv-title'), /^Экспорт данных: весь прогон, до 1\s440\s000 шагов \(10 ч при шаге 0,025 с\)$/);
      await page.check(`#csv-format-${c.format}`);
      if (c.keys.length > 0) {
        await page.click('#csv-every');
        for (const k of c.keys) await page.keyboard.press(k);
        assert.equal(await page.textContent('#csv-rows'), `Строк в файле: ${Math.ceil((ticks + 1) / c.every)}.`);
      }
      // Saved by the button, or by Enter in the field as a file dialog's default.
      const save = c.keys.length > 0 ? page.keyboard.press('Enter') : page.click('#csv-save');
      const [download] = await Promise.all([page.waitForEvent('download'), save]);
      assert.equal(download.suggestedFilename(), 'composite-motion.csv');
      const text = readFileSync(await download.path(), 'utf8');
      const native = await nativeCsv(ticks, ',', c.format, c.every);
      const lines = text.split('\n');
      assert.equal(lines[0], native.split('\n')[0]);
      assert.equal(lines.length, Math.ceil((ticks + 1) / c.every) + 2); // the header, the rows, the last line's end
      assertSameCsv(text, native, c.format === 'comma' ? ';' : ',');
      assert.equal(text.endsWith('\n'), true);
      await page.context().close();
    });
  }
});

// Every cell, the velocities, accelerations and speeds too: a last bit
// computed in the compiler's long double would differ in a few rows.
test('the CSV export of a longer run is the native file bit for bit', async () => {
  const page = await app.page({ width: 1200, height: 760 });
  await waitTicks(page, 80);
  const ticks = await pauseAndSettle(page);
  await page.click('#menu-file');
  await page.click('#menu-file-csv');
  await page.check('#csv-format-point');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#csv-save')]);
  const text = readFileSync(await download.path(), 'utf8');
  const native = await nativeCsv(ticks, ',', 'point', 1);
  await page.context().close();
  const a = text.split('\n'), b = native.split('\n');
  const differing = a.filter((line, i) => line !== b[i]).length;
  assert.equal(differing, 0, `${differing} of ${a.length - 2} rows differ`);
});

describe('the panel', () => {
  test('by keyboard: the menu opens it, Tab reaches its buttons, Escape closes the export and the panel', async () => {
    const page = await app.page({ width: 1200, height: 760 });
    await page.focus('#client');
    // Alt with the key of the menu's letter (А on a Russian layout), which
    // takes the keyboard to its first item: the window's first.
    await page.keyboard.press('Alt+f');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'menu-analysis-window');
    await page.keyboard.press('Enter');
    await until(page, () => window.compositeMotionAnalysis.open());
    assert.equal(await page.evaluate(() => document.activeElement.id), 'analysis-title');
    // The scene keeps its aspect rules in what the panel leaves.
    const g = await page.evaluate(() => window.compositeMotion.geometry());
    const panelWidth = await page.evaluate(() => document.getElementById('analysis').getBoundingClientRect().width);
    assert.equal(g.width, 1200 - panelWidth);
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'analysis-close');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'analysis-copy');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'analysis-export');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.getElementById('csv-dialog').open), true);
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.getElementById('csv-dialog').open), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'analysis-export');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => window.compositeMotionAnalysis.open()), false);
    assert.equal(await page.evaluate(() => document.getElementById('analysis').hidden), true);
    assert.equal(await page.evaluate(() => window.compositeMotion.geometry().width), 1200);
    await page.context().close();
  });

  test('open or closed, it is remembered across a reload; a damaged entry leaves it closed', async () => {
    const page = await app.page({ width: 1200, height: 760 });
    await openPanel(page);
    await page.reload();
    await page.waitForSelector('#client[data-ready="true"]');
    await until(page, () => window.compositeMotionAnalysis.open() && window.compositeMotionAnalysis.plotted() > 0);
    assert.equal(await page.evaluate(() => document.getElementById('analysis').hidden), false);
    await page.click('#analysis-close');
    await page.reload();
    await page.waitForSelector('#client[data-ready="true"]');
    assert.equal(await page.evaluate(() => window.compositeMotionAnalysis.open()), false);
    for (const damaged of ['{"open":', '"yes"', '1']) {
      await page.evaluate((v) => localStorage.setItem('composite-motion.analysis.open', v), damaged);
      await page.reload();
      await page.waitForSelector('#client[data-ready="true"]');
      assert.equal(await page.evaluate(() => window.compositeMotionAnalysis.open()), false, damaged);
    }
    assert.deepEqual(page.cmErrors.filter((e) => !/favicon|404/.test(e)), []);
    await page.context().close();
  });
});

// With the point moving along the disk by a law the CSV takes the law's
// columns too, and every cell is the window's: the law is computed in the
// window's precision as well, its functions among them.
for (const [path, name, typed] of [
  ['rim', 'по ободу s(t)', '(1+t)^(t/5)-tan(t/4)+acos(t/9)*2^-t'],
  ['radius', 'по радиусу r(t)', '0,4+exp(-t)*t^1,5/4+ln(1+t^2)/9+sqrt(t)/7'],
]) {
  test(`the CSV export with the point moving along the ${path} by ${typed} is the native file bit for bit`, async () => {
    const page = await app.page({ width: 1200, height: 760 });
    await page.click('#Button1');
    await page.click('#menu-analysis');
    await page.click('#analysis-moving');
    await page.getByRole('checkbox', { name: 'Точка движется по диску' }).click();
    await page.getByRole('radio', { name }).click();
    await page.getByRole('textbox', { name: 'Закон относительного движения' }).click();
    await page.keyboard.press('Control+A');
    await page.keyboard.type(typed);
    await page.click('#moving-close');
    // From zero with the point moving; a restart records from its first
    // tick on, the native run from its start at t = 0.
    await page.click('#Button2');
    await waitTicks(page, 60);
    await pauseAndSettle(page);
    await page.click('#menu-file');
    await page.click('#menu-file-csv');
    await page.check('#csv-format-point');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#csv-save')]);
    const text = readFileSync(await download.path(), 'utf8');
    await page.context().close();
    const a = text.split('\n');
    const ticks = a.length - 2; // less the header and the last line's end
    assert.ok(ticks >= 50, `${ticks} ticks`);
    assert.match(a[1], /^0\.025,/);
    const native = await nativeCsv(ticks, ',', 'point', 1, {}, [`moving=${path}`, `law=${typed}`]);
    const b = native.split('\n');
    assert.equal(a[0], b[0]);
    assert.match(a[0], /,law,dlaw_dt,d2law_dt2$/);
    const rows = b.slice(2); // from the first tick on
    assert.equal(a.length - 1, rows.length);
    const differing = a.slice(1).filter((line, i) => line !== rows[i]);
    assert.equal(differing.length, 0, `${differing.length} of ${ticks} rows differ, the first: ${differing[0]}`);
  });
}
