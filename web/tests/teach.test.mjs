// The teaching tools of "Анализ" in the page against the native program:
// the check of a solution (right, wrong, the tolerance's edges, numbers that
// do not read, the answers revealed), reached by the mouse and the keyboard;
// the point that moves along the disk (the labels and the check's values
// with a law, a law that does not read reported as the core reports it);
// and a variant's request for a check at its moment.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { launch } from './browser.mjs';
import { referencePath, until, waitTicks } from './support.mjs';

const run = promisify(execFile);
let app;
before(async () => { app = await launch(); });
after(async () => { await app?.close(); });

// The native core's answers: the labels, the check's moment, and for every
// value its key, the answer as shown and the value itself.
async function nativeCheck(ticks, ...args) {
  const { stdout } = await run(referencePath(), ['check', String(ticks), ',', ...args]);
  const [labels, moment, ...lines] = stdout.split('\n').filter((l) => l.length > 0);
  const values = new Map(lines.map((l) => {
    const [key, shown, exact] = l.split('\t');
    return [key, { shown, exact: Number(exact) }];
  }));
  return { labels: labels.split('\t'), moment, values };
}

async function nativeLawReport(law) {
  const { stdout } = await run(referencePath(), ['core-law-report', ',', law]);
  return stdout.replace(/\n$/, '');
}

const kUnits = { r: 'м', vr: 'м/с', ve: 'м/с', v: 'м/с' };
const unitOf = (key) => kUnits[key.split('.')[0]] ?? 'м/с²';
const entry = (key) => `#check-entry-${key.replace('.', '-')}`;
const markOf = (page, key) => page.textContent(`#check-mark-${key.replace('.', '-')}`);

async function chooseAnalysis(page, id) {
  await page.click('#menu-analysis');
  await page.click(`#${id}`);
}

async function pageLabels(page) {
  return page.evaluate(() => ['Label8', 'Label15', 'Label16', 'Label19'].map((n) => document.getElementById(n).textContent));
}

// Types `text` into an entry with real keys, over what it held.
async function typeInto(page, selector, text) {
  await page.click(selector);
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  if (text) await page.keyboard.type(text);
}

// A number with a decimal comma and enough digits to sit where it is meant.
const comma = (x) => x.toFixed(6).replace('.', ',');

describe('the check of a solution', () => {
  test('marks what is typed against the native values at the moment shown, and reveals exactly them', async () => {
    const page = await app.page();
    await waitTicks(page, 30);
    await chooseAnalysis(page, 'analysis-check');
    // The run stops at the moment the check is made for.
    assert.equal(await page.textContent('#Button1'), 'Запустить');
    const ticks = await page.evaluate(() => window.compositeMotion.ticks());
    const native = await nativeCheck(ticks);
    assert.deepEqual(await pageLabels(page), native.labels);
    assert.equal(await page.textContent('#check-moment'), `Момент t = ${native.moment} с`);
    assert.match(await page.textContent('#check-rule'), /на 1 % или на 0,01 \(последний знак показаний\)/);
    // Every value the readouts list, none of the answers before they are asked for.
    assert.equal(await page.locator('#check-table tbody tr:not([hidden])').count(), 36);
    assert.deepEqual(await page.$$eval('.check-answer', (cells) => cells.filter((c) => c.textContent !== '').length), 0);

    const r = native.values.get('r.mod').exact;  // above 1: the 1 % decides
    const vy = native.values.get('v.y').exact;   // below 1: the last digit decides
    assert.ok(Math.abs(r) > 1.5 && Math.abs(vy) < 0.9, `${r} ${vy}`);
    const tolR = 0.01 * Math.abs(r);
    const cases = [
      ['the answer as shown', 'r.mod', native.values.get('r.mod').shown, 'верно'],
      ['1 % above, inside', 'r.mod', comma(r + 0.98 * tolR), 'верно'],
      ['1 % above, outside', 'r.mod', comma(r + 1.02 * tolR), 'неверно'],
      ['1 % below, inside', 'r.mod', comma(r - 0.98 * tolR), 'верно'],
      ['1 % below, outside', 'r.mod', comma(r - 1.02 * tolR), 'неверно'],
      ['last digit above, inside', 'v.y', comma(vy + 0.0098), 'верно'],
      ['last digit above, outside', 'v.y', comma(vy + 0.0102), 'неверно'],
      ['last digit below, inside', 'v.y', comma(vy - 0.0098), 'верно'],
      ['last digit below, outside', 'v.y', comma(vy - 0.0102), 'неверно'],
      ['the sign wrong', 'r.x', comma(-native.values.get('r.x').exact), 'неверно'],
      ['a point where the fields take a comma', 'r.mod', '2.5', '\'2.5\' is not a valid floating point value'],
      ['letters', 'a.mod', 'abc', '\'abc\' is not a valid floating point value'],
      ['blank: no mark', 'a.mod', '   ', ''],
    ];
    for (const [name, key, typed, want] of cases) {
      await typeInto(page, entry(key), typed);
      assert.equal(await markOf(page, key), want, name);
    }
    // Marked rows tell screen readers their mark; a text that does not read is invalid.
    await typeInto(page, entry('a.mod'), 'abc');
    assert.equal(await page.getAttribute(entry('a.mod'), 'aria-invalid'), 'true');
    const described = await page.getAttribute(entry('r.mod'), 'aria-describedby');
    assert.equal(await page.textContent(`#${described}`), await markOf(page, 'r.mod'));

    await page.click('#check-show');
    const shown = await page.$$eval('#check-table tbody tr', (rows) => rows.map((r) => [r.dataset.key, r.querySelector('.check-answer').textContent]));
    assert.deepEqual(shown, [...native.values].map(([key, v]) => [key, `${v.shown} ${unitOf(key)}`]));
    // The values stay the moment's: the run is still paused.
    assert.equal(await page.evaluate(() => window.compositeMotion.ticks()), ticks);
    assert.deepEqual(page.cmErrors.filter((e) => !/favicon|404/.test(e)), []);
    await page.context().close();
  });

  test('follows the clock while it is open: the moment, the marks and the answers shown are the new moment\'s', async () => {
    const page = await app.page();
    await chooseAnalysis(page, 'analysis-check');
    const first = await nativeCheck(await page.evaluate(() => window.compositeMotion.ticks()));
    await typeInto(page, entry('v.mod'), first.values.get('v.mod').shown);
    assert.equal(await markOf(page, 'v.mod'), 'верно');
    await page.click('#check-show');
    // The run goes on under the open check, and stops again.
    await page.click('#Button1');
    await waitTicks(page, 25);
    await page.click('#Button1');
    const ticks = await page.evaluate(() => window.compositeMotion.ticks());
    const later = await nativeCheck(ticks);
    assert.notEqual(later.moment, first.moment);
    assert.equal(await page.textContent('#check-moment'), `Момент t = ${later.moment} с`);
    assert.equal(await page.textContent('#check-answer-v-mod'), `${later.values.get('v.mod').shown} м/с`);
    assert.equal(await page.textContent('#check-answer-a-y'), `${later.values.get('a.y').shown} м/с²`);
    // The answer typed for the first moment is judged against the new one.
    const still = Math.abs(later.values.get('v.mod').exact - first.values.get('v.mod').exact) <=
      Math.max(0.01, 0.01 * Math.abs(later.values.get('v.mod').exact));
    assert.equal(await markOf(page, 'v.mod'), still ? 'верно' : 'неверно');
    await page.context().close();
  });

  test('is reached by the keyboard, with names for every entry, and gives the keyboard back', async () => {
    const page = await app.page();
    await page.click('#Button1');
    await page.click('#Edit1');
    // Alt with the key of the menu's letter (А on a Russian layout's F).
    await page.keyboard.press('Alt+f');
    assert.equal(await page.getAttribute('#menu-analysis', 'aria-expanded'), 'true');
    for (let i = 0; i < 10 && await page.evaluate(() => document.activeElement.id) !== 'analysis-check'; ++i)
      await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'check-entry-r-x');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'check-entry-r-y');
    // The name a screen reader gives each entry is the readouts' row, column and unit.
    const box = page.getByRole('textbox', { name: 'Кориолисово ускорение, модуль (м/с²)' });
    assert.equal(await box.getAttribute('id'), 'check-entry-ac-mod');
    assert.equal(await page.getByRole('dialog', { name: 'Проверить решение' }).count(), 1);
    // Space types into the entry; it does not start the run.
    await page.keyboard.type('1 ');
    assert.equal(await page.textContent('#Button1'), 'Запустить');
    await page.keyboard.press('Escape');
    assert.equal(await page.isVisible('#check'), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Edit1');
    await page.context().close();
  });
});

describe('the point that moves along the disk', () => {
  // Each path with a law of its own: the labels after the ticks, and every
  // value of the check, are the native program's with that law; the last two
  // laws take e^x, ln, fractional and varying powers and the inverse
  // functions, which the page computes in the window's precision too.
  for (const [path, name, typed] of [
    ['rim', 'по ободу s(t)', 't^2/3-0,2'],
    ['radius', 'по радиусу r(t)', '0,5+sin(3*t)/4'],
    ['radius', 'по радиусу r(t)', '0,4+exp(-t)*t^1,5/4+ln(1+t^2)/9'],
    ['rim', 'по ободу s(t)', '(1+t)^(t/5)-tan(t/4)+acos(t/9)*2^-t'],
  ]) {
    test(`along the ${path} by ${typed}: the labels and the check's values after the ticks are the native program's`, async () => {
      const page = await app.page();
      await page.click('#Button1');
      await chooseAnalysis(page, 'analysis-moving');
      // Off at the start, with the path and the law idle.
      assert.equal(await page.isChecked('#moving-on'), false);
      assert.equal(await page.isDisabled('#moving-law'), true);
      await page.getByRole('checkbox', { name: 'Точка движется по диску' }).click();
      if (path === 'rim') await page.getByRole('radio', { name: 'по радиусу r(t)' }).click();
      await page.getByRole('radio', { name }).click();
      const law = page.getByRole('textbox', { name: 'Закон относительного движения' });
      await law.click();
      await page.keyboard.press('Control+A');
      await page.keyboard.type(typed);
      await page.click('#moving-close');
      await page.click('#Button1');
      await waitTicks(page, 40);
      await page.click('#Button1');
      const ticks = await page.evaluate(() => window.compositeMotion.ticks());
      const native = await nativeCheck(ticks, `moving=${path}`, `law=${typed}`);
      const fixed = await nativeCheck(ticks);
      assert.deepEqual(await pageLabels(page), native.labels);
      assert.notDeepEqual(native.labels.slice(1), fixed.labels.slice(1));

      await chooseAnalysis(page, 'analysis-check');
      await page.click('#check-show');
      const shown = await page.$$eval('#check-table tbody tr', (rows) => rows.map((r) => [r.dataset.key, r.querySelector('.check-answer').textContent]));
      assert.deepEqual(shown, [...native.values].map(([key, v]) => [key, `${v.shown} ${unitOf(key)}`]));
      // The disk is the moving frame now: the Coriolis acceleration is there.
      assert.notEqual(native.values.get('ac.mod').shown, '0,00');
      assert.deepEqual(page.cmErrors.filter((e) => !/favicon|404/.test(e)), []);
      await page.context().close();
    });
  }

  test('a law that does not read is reported as the core reports it, with the field marked, and the run goes on once it reads', async () => {
    const page = await app.page();
    await chooseAnalysis(page, 'analysis-moving');
    await page.click('#moving-on');
    await page.click('#moving-law');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('sin(2*t');
    const want = await nativeLawReport('sin(2*t');
    assert.match(want, /^Закон относительного движения: /);
    // One report, once the typing pauses.
    await until(page, () => document.getElementById('report').open, undefined, 6000);
    assert.equal(await page.textContent('#report-text'), want);
    assert.equal(await page.getAttribute('#moving-law', 'title'), want);
    assert.equal(await page.getAttribute('#moving-law', 'aria-invalid'), 'true');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'moving-law');
    // The picture stops while the law does not read...
    const stopped = await pageLabels(page);
    await new Promise((r) => setTimeout(r, 300));
    assert.deepEqual((await pageLabels(page)).slice(1), stopped.slice(1));
    // ...and goes on, unmarked, once it does.
    await page.keyboard.type(')');
    await until(page, () => !document.getElementById('moving-law').classList.contains('marked'));
    assert.equal(await page.getAttribute('#moving-law', 'aria-invalid'), null);
    await waitTicks(page, 5);
    assert.notDeepEqual((await pageLabels(page)).slice(1), stopped.slice(1));
    assert.equal(await page.isVisible('#report'), false);
    await page.context().close();
  });
});

describe('a variant that asks for a check', () => {
  test('opens the check paused at its moment, with only the values it asks', async () => {
    const page = await app.page();
    await waitTicks(page, 5);
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('cm-check-asked', { detail: { moment: '1,5', keys: ['v.mod', 'a.mod', 'w.mod'] } })));
    assert.equal(await page.textContent('#Button1'), 'Запустить');
    const native = await nativeCheck(0, 'at=1,5');
    assert.deepEqual(await pageLabels(page), native.labels);
    assert.equal(await page.textContent('#check-moment'), `Момент t = ${native.moment} с`);
    const asked = await page.$$eval('#check-table tbody tr:not([hidden])', (rows) => rows.map((r) => r.dataset.key));
    assert.deepEqual(asked, ['v.mod', 'a.mod']);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'check-entry-v-mod');
    // Typed where the keyboard already is.
    await page.keyboard.type(native.values.get('v.mod').shown);
    assert.equal(await markOf(page, 'v.mod'), 'верно');
    await typeInto(page, entry('a.mod'), native.values.get('a.mod').shown);
    assert.equal(await markOf(page, 'a.mod'), 'верно');
    await page.click('#check-show');
    assert.equal(await page.textContent('#check-answer-v-mod'), `${native.values.get('v.mod').shown} м/с`);
    // "Проверить решение…" asks what the open variant asks: the event came
    // from no variant the program holds, so any value (a variant's own keys
    // through the menu are checked with the variants).
    await page.click('#check-close');
    await chooseAnalysis(page, 'analysis-check');
    assert.equal(await page.locator('#check-table tbody tr:not([hidden])').count(), 36);
    assert.equal(await page.textContent('#check-answer-v-mod'), '');
    assert.deepEqual(page.cmErrors.filter((e) => !/favicon|404/.test(e)), []);
    await page.context().close();
  });

  test('a moment out of range is reported in the window\'s words, and the check opens where the clock stands', async () => {
    const page = await app.page();
    await page.click('#Button1');
    const before = await pageLabels(page);
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('cm-check-asked', { detail: { moment: '-1', keys: [] } })));
    await until(page, () => document.getElementById('report').open);
    assert.equal(await page.textContent('#report-text'), 'Момент времени должен быть конечным неотрицательным числом секунд: «-1».');
    await page.click('#report-ok');
    assert.deepEqual(await pageLabels(page), before);
    assert.equal(await page.isVisible('#check'), true);
    assert.equal(await page.locator('#check-table tbody tr:not([hidden])').count(), 36);
    await page.context().close();
  });
});
