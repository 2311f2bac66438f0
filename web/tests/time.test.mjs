// "Время" in the page against the window: steps forward and back by the
// keys and the menu, going to a typed moment, the reports of a moment that
// is not one, and the rule that the clock moves so only while paused. The
// labels after each move are the window's own for the same moves (the
// reference takes them through the window's "Время" tools), and so is the
// picture.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { launch } from './browser.mjs';
import { compareFrames, nativeFrame, pageFrame, referencePath, until, waitTicks } from './support.mjs';

const run = promisify(execFile);
let app;
before(async () => { app = await launch(); });
after(async () => { await app?.close(); });

// The window paused after `ticks` ticks, then these moves: per move, the
// time label, x=, y=, z= and the reports it brought.
async function nativeMoves(ticks, moves) {
  const { stdout } = await run(referencePath(), ['moment', String(ticks), ...moves]);
  return stdout.split('\n').filter((l) => l.length > 0).map((l) => {
    const [time, x, y, z, reports] = l.split('\t');
    return { labels: [time, x, y, z], report: reports ?? '' };
  });
}

const labels = (page) => page.evaluate(() => ['Label8', 'Label15', 'Label16', 'Label19'].map((id) => document.getElementById(id).textContent));

// Paused, with the keyboard on the scene (a click there takes it from the
// fields). Returns the ticks taken.
async function pausedPage() {
  const page = await app.page();
  await waitTicks(page, 12);
  await page.click('#Button1');
  await until(page, () => document.getElementById('Button1').textContent === 'Запустить');
  const box = await page.locator('#scene').boundingBox();
  await page.mouse.click(box.x + 20, box.y + box.height - 20);
  const ticks = await page.evaluate(() => window.compositeMotion.ticks());
  return { page, ticks };
}

async function reportText(page) {
  await until(page, () => document.getElementById('report').open, undefined, 3000).catch(() => {});
  const text = await page.evaluate(() => (document.getElementById('report').open ? document.getElementById('report-text').textContent : ''));
  if (text) await page.click('#report-ok');
  return text;
}

async function goTo(page, text, how) {
  if (how === 'keys') {
    await page.keyboard.press('Control+g');
  } else {
    await page.click('#menu-time');
    await page.click('#time-go-to');
  }
  await until(page, () => document.getElementById('moment').open);
  await page.fill('#moment-text', text);
  if (how === 'keys') await page.keyboard.press('Enter');
  else await page.click('#moment-ok');
  await until(page, () => !document.getElementById('moment').open);
}

describe('steps', () => {
  test('→, ←, "Шаг вперёд" and "Шаг назад": after each, the window\'s labels for the same moves', async () => {
    const { page, ticks } = await pausedPage();
    const moves = [
      ['forward', () => page.keyboard.press('ArrowRight')],
      ['forward', () => page.keyboard.press('ArrowRight')],
      ['forward', async () => { await page.click('#menu-time'); await page.click('#time-forward'); }],
      ['back', () => page.keyboard.press('ArrowLeft')],
      ['back', async () => { await page.click('#menu-time'); await page.click('#time-back'); }],
      ['back', () => page.keyboard.press('ArrowLeft')],
    ];
    const seen = [];
    for (const [, move] of moves) {
      await move();
      seen.push(await labels(page));
    }
    const native = await nativeMoves(ticks, moves.map(([m]) => m));
    assert.deepEqual(seen, native.map((n) => n.labels));
    assert.notDeepEqual(seen[0], seen[1]);
    assert.deepEqual(native.map((n) => n.report), moves.map(() => ''));
    // Steps are the clock's own ticks: three forward from here is the
    // native picture three ticks on.
    for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowRight');
    assert.deepEqual(await labels(page), native[2].labels);
    const s = await page.evaluate(() => ({ ...window.compositeMotion.camera(), ...window.compositeMotion.geometry() }));
    const d = compareFrames(await pageFrame(page), await nativeFrame({ ...s, ticks: ticks + 3 }));
    assert.equal(d.offEdge, 0, JSON.stringify(d.samples));
    await page.context().close();
  });

  test('back stops at zero, where the labels are the window\'s at the start', async () => {
    const page = await app.page();
    await page.click('#Button1');
    await page.click('#Button2');
    await page.click('#Button1');
    await page.mouse.click(400, 500);
    const seen = [];
    for (let i = 0; i < 4; ++i) {
      await page.keyboard.press('ArrowLeft');
      seen.push(await labels(page));
    }
    const [native] = await nativeMoves(0, ['back']);
    assert.equal(native.labels[0], ' 0,00');
    assert.deepEqual(seen.at(-1), native.labels);
    assert.deepEqual(seen.at(-2), native.labels);
    await page.context().close();
  });

  test('a field keeps its arrows, and a run length that does not read stops a step with the tick\'s report', async () => {
    const { page, ticks } = await pausedPage();
    const before = await labels(page);
    await page.click('#Edit5');
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.evaluate(() => document.getElementById('Edit5').selectionStart), 1);
    assert.deepEqual(await labels(page), before);
    await page.keyboard.press('Control+A');
    await page.keyboard.type('x');
    const box = await page.locator('#scene').boundingBox();
    await page.mouse.click(box.x + 20, box.y + box.height - 20);
    await page.keyboard.press('ArrowRight');
    const [native] = await nativeMoves(ticks, ['set', 'Edit5=x', 'forward']);
    assert.equal(await reportText(page), native.report);
    assert.equal(native.report, '\'x\' is not a valid floating point value.');
    assert.deepEqual(await labels(page), native.labels);
    await page.context().close();
  });
});

describe('go to a moment', () => {
  for (const how of ['keys', 'menu']) {
    test(`by ${how === 'keys' ? 'Ctrl+G' : 'the menu'}: the dialog offers the time shown; the labels are the window's at the moment typed`, async () => {
      const { page, ticks } = await pausedPage();
      if (how === 'keys') await page.keyboard.press('Control+g');
      else { await page.click('#menu-time'); await page.click('#time-go-to'); }
      await until(page, () => document.getElementById('moment').open);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'moment-text');
      const offered = await page.evaluate(() => document.getElementById('moment-text').value);
      assert.equal(offered, (await labels(page))[0]);
      await page.keyboard.press('Escape');
      await until(page, () => !document.getElementById('moment').open);
      await goTo(page, '1,5', how);
      await goTo(page, '2,25E0', how);
      const native = await nativeMoves(ticks, ['goto', '1,5', 'goto', '2,25E0']);
      assert.deepEqual(await labels(page), native[1].labels);
      assert.equal((await labels(page))[0], ' 2,25');
      assert.equal(await page.evaluate(() => document.getElementById('report').open), false);
      // The keyboard is back on the scene: the arrows step from the moment.
      await page.keyboard.press('ArrowLeft');
      const after = await nativeMoves(ticks, ['goto', '2,25E0', 'back']);
      assert.deepEqual(await labels(page), after[1].labels);
      await page.context().close();
    });
  }

  const bad = [
    { text: '-1', why: 'negative' },
    { text: '1E40', why: 'beyond a float' },
    { text: 'abc', why: 'not a number' },
    { text: '1.5', why: 'a point, not the comma' },
    { text: '', why: 'nothing typed' },
  ];
  for (const b of bad) {
    test(`${b.why} ("${b.text}"): the window's report, and the clock stays`, async () => {
      const { page, ticks } = await pausedPage();
      const before = await labels(page);
      await goTo(page, b.text, 'keys');
      const [native] = await nativeMoves(ticks, ['goto', b.text]);
      assert.ok(native.report.length > 0);
      assert.equal(await reportText(page), native.report);
      assert.deepEqual(await labels(page), before);
      assert.deepEqual(native.labels, before);
      // The report gives the keyboard back where it was: the arrows step.
      await page.keyboard.press('ArrowRight');
      assert.notDeepEqual(await labels(page), before);
      await page.context().close();
    });
  }
});

describe('only while paused', () => {
  test('while the clock runs the items are disabled and the keys do nothing; paused, they are enabled', async () => {
    const page = await app.page();
    const disabled = async () => {
      await page.click('#menu-time');
      const v = await page.evaluate(() => ['time-forward', 'time-back', 'time-go-to'].map((id) => document.getElementById(id).getAttribute('aria-disabled')));
      await page.keyboard.press('Escape');
      return v;
    };
    assert.deepEqual(await disabled(), ['true', 'true', 'true']);
    // A click on a disabled item does nothing either.
    await page.click('#menu-time');
    await page.click('#time-go-to', { force: true });
    await page.waitForTimeout(100);
    assert.equal(await page.evaluate(() => document.getElementById('moment').open), false);
    await page.keyboard.press('Escape');
    await page.mouse.click(400, 500);
    await page.keyboard.press('Control+g');
    await page.waitForTimeout(100);
    assert.equal(await page.evaluate(() => document.getElementById('moment').open), false);
    await page.click('#Button1');
    assert.deepEqual(await disabled(), ['false', 'false', 'false']);
    await page.context().close();
  });
});
