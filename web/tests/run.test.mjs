// The run in the page against the native build: the clock's labels tick by
// tick, pause, resume and restart by the buttons and the keyboard, the
// camera after a drag (mouse, pen, touch) and the wheel, and the picture of
// the same inputs.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { kMenuBarHeight, launch } from './browser.mjs';
import { compareFrames, nativeFrame, nativeLabels, pageFrame, until, waitTicks } from './support.mjs';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { referencePath } from './support.mjs';

const run = promisify(execFile);
let app;
before(async () => { app = await launch(); });
after(async () => { await app?.close(); });

// Records every text the time and coordinate labels show, in order.
async function recordLabels(page) {
  await page.evaluate(() => {
    window.seenLabels = [];
    const ids = ['Label8', 'Label15', 'Label16', 'Label19'];
    const els = ids.map((id) => document.getElementById(id));
    let last = '';
    new MutationObserver(() => {
      const texts = els.map((e) => e.textContent);
      const key = texts.join('\t');
      if (key !== last) window.seenLabels.push(texts);
      last = key;
    }).observe(document.getElementById('client'), { subtree: true, childList: true, characterData: true });
  });
}

async function nativeCamera(events) {
  const { stdout } = await run(referencePath(), ['camera', ...events.map(String)]);
  const [azimuth, elevation, zoom] = stdout.trim().split(' ').map(Number);
  return { azimuth, elevation, zoom };
}

describe('the clock', () => {
  test('the labels of every tick are the native build\'s', async () => {
    const page = await app.page();
    await recordLabels(page);
    const first = await page.evaluate(() => window.compositeMotion.ticks());
    await waitTicks(page, 60);
    await page.click('#Button1');
    const ticks = await page.evaluate(() => window.compositeMotion.ticks());
    const seen = await page.evaluate(() => window.seenLabels);
    const native = await nativeLabels(ticks);
    // What the page showed from the first recorded tick on, tick by tick.
    const want = native.slice(first, ticks);
    const shown = seen.filter((s) => s[0] !== '').slice(-want.length);
    assert.ok(want.length >= 60);
    assert.deepEqual(shown, want);
    await page.context().close();
  });

  test('typed coefficients and point: every tick\'s labels after a restart are the native build\'s', async () => {
    const page = await app.page();
    // Paused after its first tick the clock would read " 0,03" (0,025 s), as
    // the first tick after the restart at a step of 0,03 does, and the run
    // after the restart would seem to start one line early.
    await waitTicks(page, 2);
    await page.click('#Button1');
    // New texts in plain fields and two-cell boxes, typed with real keys.
    const type = async (id, keys) => {
      await page.click(`#${id}`);
      for (const k of keys) await page.keyboard.press(k);
    };
    await type('MaskEdit1', ['Home', '7']); // a1 "74"
    await type('MaskEdit6', ['Home', '1', '3']); // a2 "13"
    await type('MaskEdit8', ['Home', '5']); // b2 "5 "
    await type('Edit2', ['Home', '2']); // alpha "20"
    await type('Edit6', ['Control+A', '0', ',', '3', '7', '5']); // betaP "0,375"
    await type('MaskEdit4', ['Control+A', '0', ',', '0', '3']); // dt "0,03"
    const typed = {};
    for (const id of ['MaskEdit1', 'MaskEdit6', 'MaskEdit8', 'Edit2', 'Edit6', 'MaskEdit4'])
      typed[id] = await page.evaluate((n) => window.compositeMotion.readText(n), id);
    assert.deepEqual(typed, { MaskEdit1: '74', MaskEdit6: '13', MaskEdit8: '5 ', Edit2: '20', Edit6: '0,375', MaskEdit4: '0,03' });
    await recordLabels(page);
    await page.click('#Button2');
    await waitTicks(page, 50);
    await page.click('#Button1');
    const seen = (await page.evaluate(() => window.seenLabels)).filter((s) => s[0] !== '');
    const native = await nativeLabels(200, ',', typed);
    const from = seen.findIndex((s) => s[0] === native[0][0]);
    assert.ok(from >= 0, `the run did not start again at ${native[0][0]}`);
    const shown = seen.slice(from);
    assert.ok(shown.length >= 50);
    assert.deepEqual(shown, native.slice(0, shown.length));
    await page.context().close();
  });

  test('pause, resume and restart', async () => {
    const page = await app.page();
    await waitTicks(page, 8);
    const button1 = page.getByRole('button', { name: 'Остановить' });
    await button1.click();
    assert.equal(await page.textContent('#Button1'), 'Запустить');
    const paused = await page.evaluate(() => [window.compositeMotion.ticks(), document.getElementById('Label8').textContent]);
    await page.waitForTimeout(200);
    assert.deepEqual(await page.evaluate(() => [window.compositeMotion.ticks(), document.getElementById('Label8').textContent]), paused);
    // Resumed from where it stood, not from the start.
    await page.click('#Button1');
    assert.equal(await page.textContent('#Button1'), 'Остановить');
    await waitTicks(page, 2);
    const native = await nativeLabels(paused[0] + 40);
    const resumed = await page.textContent('#Label8');
    assert.ok(native.slice(paused[0]).some((row) => row[0] === resumed), `resumed at ${resumed}`);
    // Restart while paused: the clock starts again from 0 and runs.
    await page.click('#Button1');
    await page.click('#Button2');
    assert.equal(await page.textContent('#Button1'), 'Остановить');
    await waitTicks(page, 1);
    const afterRestart = await page.textContent('#Label8');
    assert.ok(native.slice(0, 6).some((row) => row[0] === afterRestart), `after restart ${afterRestart}`);
    // Space pauses when neither a field nor a button has the keyboard, and
    // a field types it instead.
    await page.mouse.click(400, 600);
    await page.keyboard.press('Space');
    assert.equal(await page.textContent('#Button1'), 'Запустить');
    await page.keyboard.press('Space');
    assert.equal(await page.textContent('#Button1'), 'Остановить');
    // Ctrl+R restarts, from anywhere, and the page stays.
    await waitTicks(page, 30);
    const before = await page.evaluate(() => window.compositeMotion.ticks());
    await page.keyboard.press('Control+R');
    await waitTicks(page, 1);
    const restarted = await page.textContent('#Label8');
    assert.ok(native.slice(0, 6).some((row) => row[0] === restarted), `after Ctrl+R ${restarted}`);
    assert.ok(await page.evaluate(() => window.compositeMotion.ticks()) > before, 'the same page ticks on');
    await page.click('#Edit1');
    await page.keyboard.press('End');
    await page.keyboard.press('Space');
    assert.equal(await page.textContent('#Button1'), 'Остановить');
    assert.equal(await page.inputValue('#Edit1'), '30 ');
    await page.context().close();
  });
});

describe('the camera', () => {
  test('a mouse drag and the wheel turn and zoom as the window\'s', async () => {
    const page = await app.page();
    const r = await page.locator('#scene').boundingBox();
    const x0 = Math.round(r.x + 100), y0 = Math.round(r.y + 300);
    await page.mouse.move(x0, y0);
    await page.mouse.down();
    await page.mouse.move(x0 + 37, y0 + 5);
    await page.mouse.move(x0 + 120, y0 - 41);
    await page.mouse.up();
    // A move after the release turns nothing.
    await page.mouse.move(x0 + 300, y0 + 100);
    await page.mouse.wheel(0, -100);
    await until(page, () => window.compositeMotion.camera().zoom !== 1);
    const got = await page.evaluate(() => window.compositeMotion.camera());
    const want = await nativeCamera(['press', x0, y0, 'move', x0 + 37, y0 + 5, 'move', x0 + 120, y0 - 41,
      'release', 'move', x0 + 300, y0 + 100, 'wheel', 120]);
    assert.deepEqual(got, want);
    await page.context().close();
  });

  test('a pen drag turns it too', async () => {
    const page = await app.page();
    const cdp = await page.context().newCDPSession(page);
    const pen = (type, x, y) => cdp.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1, pointerType: 'pen' });
    await pen('mousePressed', 250, 200);
    await pen('mouseMoved', 270, 260);
    await pen('mouseReleased', 270, 260);
    await until(page, () => window.compositeMotion.camera().elevation !== 0);
    const got = await page.evaluate(() => window.compositeMotion.camera());
    assert.deepEqual(got, await nativeCamera(['press', 250, 200, 'move', 270, 260, 'release']));
    await page.context().close();
  });

  test('a touch drag turns it too', async () => {
    const context = await app.browser.newContext({ viewport: { width: 822, height: 739 + kMenuBarHeight }, hasTouch: true, locale: 'ru-RU' });
    const page = await context.newPage();
    await page.goto(app.url);
    await page.waitForSelector('#client[data-ready="true"]');
    const cdp = await context.newCDPSession(page);
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
    await touch('touchStart', 300, 300);
    await touch('touchMove', 340, 310);
    await touch('touchMove', 380, 280);
    await touch('touchEnd');
    await until(page, () => window.compositeMotion.camera().azimuth !== 0.1);
    const got = await page.evaluate(() => window.compositeMotion.camera());
    assert.deepEqual(got, await nativeCamera(['press', 300, 300, 'move', 340, 310, 'move', 380, 280, 'release']));
    await context.close();
  });
});

describe('the picture', () => {
  for (const [name, turn] of [['at the start', null], ['turned and zoomed', { dx: -150, dy: 60, wheel: -200 }]]) {
    test(`the frame is the native frame of the same inputs, ${name}`, async () => {
      const page = await app.page();
      if (turn) {
        await page.mouse.move(400, 400);
        await page.mouse.down();
        await page.mouse.move(400 + turn.dx, 400 + turn.dy);
        await page.mouse.up();
        await page.mouse.wheel(0, turn.wheel);
        await until(page, () => window.compositeMotion.camera().zoom !== 1);
      }
      await waitTicks(page, 5);
      await page.click('#Button1');
      // The paused clock's last frame, redrawn by the next slot if the
      // camera moved since.
      await page.waitForTimeout(100);
      const s = await page.evaluate(() => ({ ticks: window.compositeMotion.ticks(), ...window.compositeMotion.camera(), ...window.compositeMotion.geometry() }));
      const mine = await pageFrame(page);
      const native = await nativeFrame({ ...s });
      const d = compareFrames(mine, native);
      assert.ok(d.differing <= d.total * 0.001, `${d.differing} of ${d.total} pixels differ by more than 3`);
      assert.equal(d.offEdge, 0, `pixels differ away from any edge: ${JSON.stringify(d.samples)}`);
      // A picture that is not the scene would also differ: a check that
      // can fail.
      const other = await nativeFrame({ ...s, ticks: s.ticks + 40 });
      assert.ok(compareFrames(mine, other).differing > d.total * 0.001);
      await page.context().close();
    });
  }

  test('a resize while the frame cannot be built shows the last picture again', async () => {
    const page = await app.page();
    await waitTicks(page, 3);
    await page.click('#Edit6');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('q');
    await until(page, () => document.getElementById('Edit6').classList.contains('marked'));
    await page.setViewportSize({ width: 900, height: 760 + kMenuBarHeight });
    await until(page, () => window.compositeMotion.geometry().width === 900);
    // A resized canvas starts blank (black, being opaque); the ground's
    // yellow in the corner is the last picture put back.
    const { rgb, width } = await pageFrame(page);
    const corner = [...rgb.subarray((5 * width + 5) * 3, (5 * width + 5) * 3 + 3)];
    assert.deepEqual(corner, [230, 230, 26]);
    await page.context().close();
  });
});
