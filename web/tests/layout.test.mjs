// The page is the window's layout: every component in its place and size at
// the design size and scaled with the browser, the window's tab order, the
// accessible names of fields, buttons and readouts, and a page that runs no
// text as code.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { kMenuBarHeight, launch, siteDir } from './browser.mjs';
import { compareFrames, nativeFrame, pageFrame, until, waitTicks } from './support.mjs';

const { layout } = await import(join(siteDir, 'layout.mjs'));
const byName = new Map(layout.components.map((c) => [c.name, c]));

// The component's place in the client area: the table gives it within its
// parent; the right panel stands at the client's right edge.
function designPlace(c, clientWidth, scale) {
  if (c.kind === 'Panel') {
    const w = Math.round(c.width * scale);
    return { left: c.name === 'Panel1' ? 0 : clientWidth - w, top: 0 };
  }
  const parent = designPlace(byName.get(c.parent), clientWidth, scale);
  return { left: parent.left + c.left * scale, top: parent.top + c.top * scale };
}

// The window's focus chain: within each parent by tab number, a container's
// children before its next sibling; only fields and buttons take focus.
function windowTabOrder() {
  const order = [];
  const walk = (parent) => {
    const list = layout.components.filter((c) => (c.parent ?? null) === parent && c.tab >= 0);
    list.sort((a, b) => a.tab - b.tab);
    for (const c of list) {
      if (['Edit', 'MaskedEdit', 'Button'].includes(c.kind)) order.push(c.name);
      walk(c.name);
    }
  };
  walk(null);
  return order;
}

let app;
before(async () => { app = await launch(); });
after(async () => { await app?.close(); });

describe('places', () => {
  for (const [width, height] of [[822, 739], [1644, 1478], [1200, 739]]) {
    test(`every component at ${width}x${height}`, async () => {
      const page = await app.page({ width, height });
      const scale = Math.min(width / layout.clientWidth, height / layout.clientHeight);
      const rects = await page.evaluate((names) => Object.fromEntries(names.map((n) => {
        const r = document.getElementById(n).getBoundingClientRect();
        const top = document.getElementById('client').getBoundingClientRect().top;
        return [n, { left: r.left, top: r.top - top, width: r.width, height: r.height }];
      })), layout.components.map((c) => c.name));
      for (const c of layout.components) {
        const want = designPlace(c, width, scale);
        const got = rects[c.name];
        assert.ok(Math.abs(got.left - want.left) <= 0.5 && Math.abs(got.top - want.top) <= 0.5,
          `${c.name} at ${got.left},${got.top}, the layout has ${want.left},${want.top}`);
        if (c.kind === 'Label') continue; // labels take their text's size, as the window's
        const wantWidth = c.kind === 'Panel' ? Math.round(c.width * scale) : c.width * scale;
        const wantHeight = c.kind === 'Panel' ? height : c.height * scale;
        assert.ok(Math.abs(got.width - wantWidth) <= 0.5 && Math.abs(got.height - wantHeight) <= 0.5,
          `${c.name} is ${got.width}x${got.height}, the layout has ${wantWidth}x${wantHeight}`);
      }
      // The scene fills the strip between the panels.
      const scene = await page.evaluate(() => {
        const r = document.getElementById('scene').getBoundingClientRect();
        const c = document.getElementById('scene');
        return { left: r.left, width: r.width, height: r.height, pixels: [c.width, c.height] };
      });
      const left = Math.round(byName.get('Panel1').width * scale);
      const right = Math.round(byName.get('Panel2').width * scale);
      assert.deepEqual(scene, { left, width: width - left - right, height, pixels: [width - left - right, height] });
      assert.deepEqual(page.cmErrors.filter((e) => !/favicon|404/.test(e)), []);
      await page.context().close();
    });
  }

  test('on a screen of two device pixels a pixel the scene is the native frame of twice the size', async () => {
    const context = await app.browser.newContext({ viewport: { width: 822, height: 739 + kMenuBarHeight }, deviceScaleFactor: 2, locale: 'ru-RU' });
    const page = await context.newPage();
    await page.goto(app.url);
    await page.waitForSelector('#client[data-ready="true"]');
    await waitTicks(page, 3);
    await page.click('#Button1');
    const ticks = await page.evaluate(() => window.compositeMotion.ticks());
    const mine = await pageFrame(page);
    assert.deepEqual([mine.width, mine.height], [2 * (822 - 185 - 190), 2 * 739]);
    // The same picture as a client area of 1644x1478 with panels of twice
    // the width: the same aspect, the viewport in device pixels.
    const native = await nativeFrame({ width: 1644, height: 1478, left: 370, right: 380, ticks, azimuth: 0.1, elevation: 0, zoom: 1 });
    const d = compareFrames(mine, native);
    assert.ok(d.differing <= d.total * 0.001, `${d.differing} of ${d.total} pixels differ by more than 3`);
    assert.equal(d.offEdge, 0, JSON.stringify(d.samples));
    await context.close();
  });

  test('captions and texts as the layout writes them', async () => {
    const page = await app.page();
    for (const c of layout.components) {
      if (c.kind === 'Label' && ['Label8', 'Label15', 'Label16', 'Label19'].includes(c.name)) continue;
      if (c.kind === 'Label' || c.kind === 'Button') {
        assert.equal(await page.locator(`#${c.name}`).textContent(), c.text, c.name);
      } else if (c.kind === 'GroupBox') {
        assert.equal(await page.locator(`#${c.name}-caption`).textContent(), c.text, c.name);
      }
    }
    // The layout's "0,025" and ",2" read with a comma under Russian.
    assert.equal(await page.inputValue('#MaskEdit4'), '0,025');
    assert.equal(await page.inputValue('#Edit3'), ',2');
    assert.equal(await page.inputValue('#MaskEdit1'), '_4');
    await page.context().close();
  });
});

describe('keyboard and names', () => {
  test('Tab walks the window\'s tab order and Shift+Tab walks it back', async () => {
    const page = await app.page();
    const order = windowTabOrder();
    assert.equal(order.length, 17); // fifteen fields and two buttons
    await page.focus('#client');
    const seen = [];
    for (let i = 0; i < order.length; ++i) {
      await page.keyboard.press('Tab');
      seen.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(seen, order);
    const back = [];
    for (let i = 1; i < order.length; ++i) {
      await page.keyboard.press('Shift+Tab');
      back.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(back, order.slice(0, -1).reverse());
    await page.context().close();
  });

  test('every field is named by its caption, every button by its text', async () => {
    const page = await app.page();
    for (const { label, field } of layout.buddies) {
      const name = byName.get(label).text;
      const id = await page.getByRole('textbox', { name, exact: true }).getAttribute('id');
      assert.equal(id, field, `the field named ${name}`);
    }
    for (const name of ['Остановить', 'Запустить сначала'])
      assert.equal(await page.getByRole('button', { name, exact: true }).count(), 1, name);
    // The readouts are text the page reads out as it stands (the clock
    // stopped, so that they hold still while they are read).
    await until(page, () => document.getElementById('Label8').textContent !== '');
    await page.click('#Button1');
    for (const id of ['Label8', 'Label15', 'Label16', 'Label19']) {
      const text = await page.locator(`#${id}`).textContent();
      assert.equal(await page.getByRole('status').filter({ hasText: text }).count() >= 1, true, id);
    }
    await page.context().close();
  });
});

describe('security', () => {
  test('a policy that runs no inline or evaluated script', async () => {
    const html = readFileSync(join(siteDir, 'index.html'), 'utf8');
    const policy = html.match(/http-equiv="Content-Security-Policy" content="([^"]+)"/);
    assert.ok(policy, 'the page carries a policy');
    const scriptSrc = policy[1].split(';').map((d) => d.trim()).find((d) => d.startsWith('script-src'));
    assert.ok(scriptSrc && !/unsafe-inline|'unsafe-eval'/.test(scriptSrc), scriptSrc);
    assert.match(policy[1], /default-src 'none'/);
    assert.doesNotMatch(html, /<script(?![^>]*\bsrc=)[^>]*>/, 'no inline script');
    for (const f of readdirSync(siteDir).filter((n) => n.endsWith('.mjs'))) {
      const js = readFileSync(join(siteDir, f), 'utf8');
      assert.doesNotMatch(js, /\beval\s*\(|new\s+Function\s*\(|\.innerHTML\s*=|insertAdjacentHTML|document\.write/, f);
    }
  });

  test('the policy holds in the browser and the page still runs', async () => {
    const page = await app.page();
    // A script the page itself would put in, inline or as text to run, is
    // refused by the browser.
    const outcome = await page.evaluate(() => new Promise((done) => {
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
      const s = document.createElement('script');
      s.textContent = 'window.inlineRan = true';
      document.body.append(s);
      setTimeout(() => done({ ran: window.inlineRan === true, violations }), 100);
    }));
    assert.equal(outcome.ran, false, 'an inline script did not run');
    assert.ok(outcome.violations.some((d) => d.startsWith('script-src')), outcome.violations.join());
    await until(page, () => window.compositeMotion.frames() > 0);
    await page.context().close();
  });
});
