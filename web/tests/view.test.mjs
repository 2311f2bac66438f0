// "Вид" in the page against the window: the overlay's traces and vectors
// against the window's overlay frame for the same inputs, the vector scale
// in pixels, the cart's frame holding the cart still, the presets and the
// start view against the native camera, the menu bar by keyboard, the
// legend, the view remembered across a reload (a damaged entry passed over),
// and the screenshot against what the page shows.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { kMenuBarHeight, launch } from './browser.mjs';
import { compareFrames, pageFrame, referencePath, until, waitTicks } from './support.mjs';

const run = promisify(execFile);
let app;
before(async () => { app = await launch(); });
after(async () => { await app?.close(); });

// The overlay items by the names the page's menu gives them, in the
// program's order.
const kItems = ['absoluteTrace', 'relativeTrace', 'relativeVelocity', 'transportVelocity', 'absoluteVelocity',
  'relativeAcceleration', 'transportAcceleration', 'absoluteAcceleration', 'relativeTangential', 'relativeNormal',
  'coriolis'];
const kSubmenu = (i) => (i >= 5 ? 'view-accelerations' : i >= 2 ? 'view-velocities' : null);

// Chooses an item of "Вид" with the mouse, through its submenu.
async function choose(page, id, submenu = null) {
  await page.click('#menu-view');
  if (submenu) await page.hover(`#${submenu}`);
  await page.click(`#${id}`);
  await until(page, () => document.getElementById('menu-view-menu').hidden);
}
const switchOn = (page, i) => choose(page, `view-${kItems[i]}`, kSubmenu(i));
const scaleId = (k) => `view-scale-${String(k).replace('.', '-')}`;

async function nativeOverlay({ width, height, left, right, ticks, azimuth, elevation, zoom, frame = 'fixed', items = [], scale = 1, names = true }) {
  const dir = mkdtempSync(join(tmpdir(), 'cm-web-'));
  try {
    const out = join(dir, 'overlay.ppm');
    await run(referencePath(), ['overlay', width, height, left, right, ticks, azimuth, elevation, zoom,
      frame, items.length ? items.join(',') : '-', scale, names ? 1 : 0, out].map(String));
    const data = readFileSync(out);
    const header = data.subarray(0, 64).toString('latin1').match(/^P6\n(\d+) (\d+)\n255\n/);
    return { width: +header[1], height: +header[2], rgb: data.subarray(header[0].length) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function nativeCamera(events) {
  const { stdout } = await run(referencePath(), ['camera', ...events.map(String)]);
  const [azimuth, elevation, zoom] = stdout.trim().split(' ').map(Number);
  return { azimuth, elevation, zoom };
}

async function colourOf(page, i) {
  return page.evaluate((k) => {
    const el = [...document.querySelectorAll('#legend .legend-swatch')][k];
    return getComputedStyle(el).backgroundColor.match(/\d+/g).map(Number);
  }, i);
}

// Pixels of this colour, as [x, y]: the legend's swatch and the drawing
// round the same colour each their own way.
function pixelsOf(img, [r, g, b], tolerance = 1) {
  const out = [];
  const near = (a, c) => Math.abs(a - c) <= tolerance;
  for (let i = 0; i < img.width * img.height; ++i)
    if (near(img.rgb[i * 3], r) && near(img.rgb[i * 3 + 1], g) && near(img.rgb[i * 3 + 2], b)) out.push([i % img.width, Math.floor(i / img.width)]);
  return out;
}

async function pause(page) {
  await page.click('#Button1');
  await until(page, () => document.getElementById('Button1').textContent === 'Запустить');
  // The slot after the pause draws what the pause left.
  await page.waitForTimeout(80);
}

async function state(page) {
  return page.evaluate(() => ({ ticks: window.compositeMotion.ticks(), ...window.compositeMotion.camera(), ...window.compositeMotion.geometry() }));
}

describe('the overlay', () => {
  const cases = [
    { name: 'both traces and the velocities, with their names', items: [0, 1, 2, 3, 4] },
    { name: 'the accelerations at ×2 without names', items: [5, 6, 7, 8, 9], scale: 2, names: false },
    { name: 'traces and vectors in the cart\'s frame at ×0,5', items: [0, 1, 4, 7], frame: 'cart', scale: 0.5 },
  ];
  for (const c of cases) {
    test(`${c.name}: the window's overlay frame for the same run`, async () => {
      const page = await app.page();
      await waitTicks(page, 5);
      for (const i of c.items) await switchOn(page, i);
      if (c.scale) await choose(page, scaleId(c.scale), 'view-scale');
      if (c.names === false) await choose(page, 'view-names');
      if (c.frame === 'cart') await choose(page, 'view-frame-cart', 'view-from');
      await waitTicks(page, 20);
      await pause(page);
      const s = await state(page);
      const mine = await pageFrame(page);
      const native = await nativeOverlay({ ...s, ...c });
      const d = compareFrames(mine, native);
      assert.ok(d.differing <= d.total * 0.002, `${d.differing} of ${d.total} pixels differ by more than 3`);
      assert.equal(d.offEdge, 0, `pixels differ away from any edge: ${JSON.stringify(d.samples)}`);
      // Each item shows in its colour (the legend's) where the window's
      // shows it (an arrow may be hidden behind another): the overlay is there.
      let shown = 0;
      for (const i of c.items) {
        const colour = await colourOf(page, i);
        const here = pixelsOf(mine, colour).length, there = pixelsOf(native, colour).length;
        assert.equal(here > 10, there > 10, `${kItems[i]}: ${here} pixels of ${colour} against the window's ${there}`);
        if (here > 10) ++shown;
      }
      assert.ok(shown >= c.items.length - 1, `${shown} of ${c.items.length} items show`);
      // The same run without the overlay is another picture.
      const bare = await nativeOverlay({ ...s, ...c, items: [] });
      assert.ok(compareFrames(mine, bare).differing > 200);
      await page.context().close();
    });
  }

  test('×2 doubles an arrow\'s length on the screen, ×0,25 quarters it', async () => {
    const page = await app.page();
    // From the side, early in the run, the velocity is mostly the cart's,
    // across the line of sight.
    await choose(page, 'view-from-side', 'view-camera');
    await page.click('#Button2');
    await waitTicks(page, 2);
    await pause(page);
    const marker = pixelsOf(await pageFrame(page), [0, 0, 255], 0);
    assert.ok(marker.length > 4, 'the marker is drawn in blue');
    const cx = marker.reduce((a, p) => a + p[0], 0) / marker.length;
    const cy = marker.reduce((a, p) => a + p[1], 0) / marker.length;
    await choose(page, 'view-names');
    await switchOn(page, 4);
    const colour = await colourOf(page, 4);
    const length = async () => {
      await page.waitForTimeout(80);
      const px = pixelsOf(await pageFrame(page), colour);
      return Math.max(...px.map(([x, y]) => Math.hypot(x - cx, y - cy)));
    };
    const one = await length();
    await choose(page, scaleId(2), 'view-scale');
    const two = await length();
    await choose(page, scaleId(0.25), 'view-scale');
    const quarter = await length();
    assert.ok(one > 20, `the arrow is ${one} pixels long`);
    assert.ok(Math.abs(two / one - 2) < 0.08, `×2 made ${one} into ${two}`);
    assert.ok(Math.abs(quarter / one - 0.25) < 0.08, `×0,25 made ${one} into ${quarter}`);
    await page.context().close();
  });

  test('in the cart\'s frame the cart\'s pixels stay still while it travels; in the fixed frame they move', async () => {
    const page = await app.page();
    const cart = async () => {
      const img = await pageFrame(page);
      return new Set(pixelsOf(img, [255, 0, 0], 0).map(([x, y]) => y * img.width + x));
    };
    // From a restart, where the cart is at its fastest.
    const moved = async () => {
      await page.click('#Button2');
      await waitTicks(page, 1);
      const a = await cart();
      await waitTicks(page, 8);
      const b = await cart();
      let differ = 0;
      for (const p of a) if (!b.has(p)) ++differ;
      for (const p of b) if (!a.has(p)) ++differ;
      return { differ, size: a.size };
    };
    const fixed = await moved();
    assert.ok(fixed.differ > fixed.size * 0.05, `in the fixed frame ${fixed.differ} of ${fixed.size} cart pixels changed`);
    await choose(page, 'view-frame-cart', 'view-from');
    await waitTicks(page, 2);
    const riding = await moved();
    assert.ok(riding.size > 1000);
    assert.ok(riding.differ <= riding.size * 0.002, `in the cart's frame ${riding.differ} of ${riding.size} cart pixels changed`);
    await page.context().close();
  });

  test('the legend names what is on, in the program\'s order, and hides with nothing on', async () => {
    const page = await app.page();
    const legend = () => page.evaluate(() => {
      const el = document.getElementById('legend');
      return el.hidden ? null : [...el.querySelectorAll('.legend-row')].filter((r) => !r.hidden).map((r) => r.textContent);
    });
    assert.equal(await legend(), null);
    await switchOn(page, 7);
    await switchOn(page, 0);
    await switchOn(page, 3);
    await until(page, () => !document.getElementById('legend').hidden);
    assert.deepEqual(await legend(), ['траектория абсолютная', 've — переносная', 'a — абсолютное']);
    // Below the readouts, as the window places it.
    const boxes = await page.evaluate(() => [document.getElementById('GroupBox6'), document.getElementById('legend')].map((e) => e.getBoundingClientRect().toJSON()));
    assert.ok(boxes[1].top >= boxes[0].bottom && boxes[1].left === boxes[0].left);
    for (const i of [0, 3, 7]) await switchOn(page, i);
    await until(page, () => document.getElementById('legend').hidden);
    await page.context().close();
  });
});

describe('the camera', () => {
  const drag = ['press', 300, 300, 'move', 380, 260, 'release', 'wheel', 240];
  async function dragAndWheel(page) {
    const box = await page.locator('#scene').boundingBox();
    const client = await page.locator('#client').boundingBox();
    await page.mouse.move(client.x + 300, client.y + 300);
    await page.mouse.down();
    await page.mouse.move(client.x + 380, client.y + 260);
    await page.mouse.up();
    await page.mouse.move(box.x + 100, box.y + 100);
    await page.mouse.wheel(0, -100);
    await page.mouse.wheel(0, -100);
    await until(page, () => window.compositeMotion.camera().zoom > 1.2);
  }
  const presets = [
    { id: 'view-along-axis', preset: 0 },
    { id: 'view-from-side', preset: 1 },
    { id: 'view-from-above', preset: 2 },
    { id: 'view-isometric', preset: 3 },
  ];
  test('each preset and the start view give the native camera', async () => {
    const page = await app.page();
    await dragAndWheel(page);
    assert.deepEqual(await page.evaluate(() => window.compositeMotion.camera()), await nativeCamera(drag));
    for (const p of presets) {
      await choose(page, p.id, 'view-camera');
      assert.deepEqual(await page.evaluate(() => window.compositeMotion.camera()), await nativeCamera([...drag, 'preset', p.preset]), p.id);
    }
    await choose(page, 'view-start');
    const start = await nativeCamera([...drag, 'preset', 4]);
    assert.equal(start.zoom, 1);
    assert.deepEqual(await page.evaluate(() => window.compositeMotion.camera()), start);
    await page.context().close();
  });

  test('zoom in and out step as a notch of the wheel does', async () => {
    const page = await app.page();
    await choose(page, 'view-zoom-in');
    await choose(page, 'view-zoom-in');
    await choose(page, 'view-zoom-out');
    assert.deepEqual(await page.evaluate(() => window.compositeMotion.camera()), await nativeCamera(['wheel', 120, 'wheel', 120, 'wheel', -120]));
    await page.context().close();
  });

  test('switching the frame keeps the view\'s angles and zoom', async () => {
    const page = await app.page();
    await dragAndWheel(page);
    const before = await page.evaluate(() => window.compositeMotion.camera());
    await choose(page, 'view-frame-cart', 'view-from');
    assert.deepEqual(await page.evaluate(() => window.compositeMotion.camera()), before);
    await page.click('#menu-view');
    await page.hover('#view-from');
    assert.deepEqual(await page.evaluate(() => ['view-frame-fixed', 'view-frame-cart'].map((id) => document.getElementById(id).getAttribute('aria-checked'))), ['false', 'true']);
    await page.context().close();
  });
});

describe('the menu bar by keyboard', () => {
  test('F10, the arrows and Enter reach a preset and a switch; Escape gives the keyboard back', async () => {
    const page = await app.page();
    await page.click('#Edit5');
    await page.keyboard.press('End');
    // The pointer rests where "Вид" will open: a menu that opens under it
    // keeps the keyboard's place.
    await page.mouse.move(150, 90);
    // F10 opens the first menu at its title; → opens "Вид" at its first item.
    await page.keyboard.press('F10');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'menu-file');
    await page.keyboard.press('ArrowRight');
    await page.waitForTimeout(150);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'view-camera');
    // Into the submenu, down to "Изометрия", chosen.
    await page.keyboard.press('ArrowRight');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'view-isometric');
    await page.keyboard.press('Enter');
    assert.deepEqual(await page.evaluate(() => window.compositeMotion.camera()), await nativeCamera(['preset', 3]));
    // The choice closed the bar and gave the field its keyboard back.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Edit5');
    // Again to the first trace, switched on with Enter.
    await page.keyboard.press('F10');
    await page.keyboard.press('ArrowRight');
    for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'view-absoluteTrace');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.getElementById('legend').hidden), false);
    // Open it again and leave with Escape: submenu, menu, then the keyboard back.
    await page.keyboard.press('F10');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'view-along-axis');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'view-camera');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Edit5');
    assert.equal(await page.evaluate(() => document.getElementById('menu-view-menu').hidden), true);
    await page.keyboard.type('7');
    assert.equal(await page.evaluate(() => window.compositeMotion.readText('Edit5')), '2007');
    await page.context().close();
  });

  test('a menu\'s letters choose, also by the key where a Latin layout has the letter', async () => {
    const page = await app.page();
    // "Смотреть &из" by и, then "Системы отсчёта &тележки" by т, on the Latin keys.
    await page.keyboard.press('F10');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('b');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'view-frame-fixed');
    await page.keyboard.press('n');
    assert.equal(await page.evaluate(() => document.getElementById('menu-view-menu').hidden), true);
    await page.click('#menu-view');
    await page.hover('#view-from');
    assert.equal(await page.evaluate(() => document.getElementById('view-frame-cart').getAttribute('aria-checked')), 'true');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    // "&Масштаб векторов" by м, where a Latin layout has v.
    await page.keyboard.press('F10');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('v');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'view-scale-0-25');
    await page.context().close();
  });
});

describe('remembered', () => {
  test('the camera, zoom, frame, overlays, scale and names come back after a reload', async () => {
    const page = await app.page();
    await choose(page, 'view-isometric', 'view-camera');
    await choose(page, 'view-zoom-in');
    await choose(page, 'view-frame-cart', 'view-from');
    await switchOn(page, 0);
    await switchOn(page, 4);
    await choose(page, scaleId(4), 'view-scale');
    await choose(page, 'view-names');
    const camera = await page.evaluate(() => window.compositeMotion.camera());
    await page.waitForTimeout(100);
    await page.reload();
    await page.waitForSelector('#client[data-ready="true"]');
    assert.deepEqual(await page.evaluate(() => window.compositeMotion.camera()), camera);
    const checked = async (ids, submenu) => {
      await page.click('#menu-view');
      if (submenu) await page.hover(`#${submenu}`);
      const v = await page.evaluate((list) => list.map((id) => document.getElementById(id).getAttribute('aria-checked')), ids);
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');
      return v;
    };
    assert.deepEqual(await checked(['view-frame-fixed', 'view-frame-cart'], 'view-from'), ['false', 'true']);
    assert.deepEqual(await checked(['view-absoluteTrace', 'view-relativeTrace', 'view-names']), ['true', 'false', 'false']);
    assert.deepEqual(await checked(['view-relativeVelocity', 'view-absoluteVelocity'], 'view-velocities'), ['false', 'true']);
    assert.deepEqual(await checked([scaleId(1), scaleId(4)], 'view-scale'), ['false', 'true']);
    // And the picture is the window's for those choices.
    await pause(page);
    const s = await state(page);
    const d = compareFrames(await pageFrame(page), await nativeOverlay({ ...s, frame: 'cart', items: [0, 4], scale: 4, names: false }));
    assert.equal(d.offEdge, 0, JSON.stringify(d.samples));
    await page.context().close();
  });

  test('a damaged entry is passed over, the others still taken', async () => {
    const page = await app.page();
    await choose(page, 'view-from-above', 'view-camera');
    await switchOn(page, 1);
    await page.waitForTimeout(100);
    const camera = await page.evaluate(() => window.compositeMotion.camera());
    await page.evaluate(() => {
      localStorage.setItem('composite-motion.view.overlays', '["relativeTrace", "nonsense"]');
      localStorage.setItem('composite-motion.view.zoom', '"x"');
      localStorage.setItem('composite-motion.view.vectorScale', '3');
      localStorage.setItem('composite-motion.view.frame', '{');
      localStorage.setItem('composite-motion.view.vectorNames', '1');
    });
    await page.reload();
    await page.waitForSelector('#client[data-ready="true"]');
    assert.deepEqual(await page.evaluate(() => window.compositeMotion.camera()), camera);
    assert.equal(await page.evaluate(() => document.getElementById('legend').hidden), true);
    await page.click('#menu-view');
    await page.hover('#view-scale');
    assert.equal(await page.evaluate((id) => document.getElementById(id).getAttribute('aria-checked'), scaleId(1)), 'true');
    assert.equal(await page.evaluate(() => document.getElementById('view-names').getAttribute('aria-checked')), 'true');
    assert.deepEqual(page.cmErrors.filter((e) => !/404/.test(e)), []);
    await page.context().close();
  });
});

// The PNG's pixels, decoded by the browser in a page of no policy.
async function decodePng(bytes) {
  const page = await app.browser.newPage();
  try {
    const { width, height, base64 } = await page.evaluate(async (b64) => {
      const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([data], { type: 'image/png' }), { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      const px = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
      let s = '';
      for (let i = 0; i < px.length; i += 0x8000) s += String.fromCharCode(...px.subarray(i, i + 0x8000));
      return { width: bitmap.width, height: bitmap.height, base64: btoa(s) };
    }, bytes.toString('base64'));
    const rgba = Buffer.from(base64, 'base64');
    const rgb = Buffer.alloc(width * height * 3);
    for (let i = 0; i < width * height; ++i) rgba.copy(rgb, i * 3, i * 4, i * 4 + 3);
    return { width, height, rgb };
  } finally {
    await page.close();
  }
}

describe('the screenshot', () => {
  test('Ctrl+Shift+S and the menu offer the client area as shown, as a PNG', async () => {
    const page = await app.page();
    await switchOn(page, 0);
    await switchOn(page, 4);
    await waitTicks(page, 10);
    await pause(page);
    for (const how of ['keys', 'menu']) {
      const download = page.waitForEvent('download');
      if (how === 'keys') {
        await page.click('#Label8');
        await page.keyboard.press('Control+Shift+S');
      } else {
        await page.click('#menu-file');
        await page.click('#file-screenshot');
      }
      const d = await download;
      assert.equal(d.suggestedFilename(), 'composite-motion.png');
      const dir = mkdtempSync(join(tmpdir(), 'cm-web-'));
      try {
        await d.saveAs(join(dir, 'shot.png'));
        const shot = await decodePng(readFileSync(join(dir, 'shot.png')));
        const seen = await decodePng(await page.screenshot({ clip: { x: 0, y: kMenuBarHeight, width: 822, height: 739 } }));
        assert.equal(shot.width, 822);
        assert.equal(shot.height, 739);
        const diff = compareFrames(shot, seen, 40);
        // Text is drawn by another rasteriser: its edges may differ, nothing else.
        assert.ok(diff.differing <= diff.total * 0.01, `${diff.differing} of ${diff.total} pixels differ`);
        assert.ok(diff.offEdge <= diff.total * 0.0005, `away from edges: ${JSON.stringify(diff.samples)}`);
        // The scene is in it, pixel for pixel: a column of the strip.
        const scene = await pageFrame(page);
        const g = await page.evaluate(() => window.compositeMotion.geometry());
        let same = 0;
        for (let y = 0; y < scene.height; ++y) {
          const i = (y * scene.width + 200) * 3, j = (y * shot.width + g.left + 200) * 3;
          if (scene.rgb.subarray(i, i + 3).equals(shot.rgb.subarray(j, j + 3))) ++same;
        }
        assert.ok(same >= scene.height - 2, `${same} of ${scene.height}`);
      } finally {
        rmSync(dir, { recursive: true, force: true });
      }
    }
    await page.context().close();
  });
});
