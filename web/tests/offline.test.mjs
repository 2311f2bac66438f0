// The page offline and installable: after one visit the worker keeps every
// file of the site, and with the server gone and the browser cut off the
// page loads and runs; a site whose files changed replaces the kept version
// on the next visit, the old one deleted; the manifest is fetched and valid,
// its icons load, and the browser finds the page installable, within the
// page's content policy.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';
import { chromiumPath, kMenuBarHeight, repoRoot, siteDir } from './browser.mjs';
import { pageFrame, until, waitTicks } from './support.mjs';
import { startServer } from '../tools/serve.mjs';

const run = promisify(execFile);
const versionOf = (dir) => readFileSync(join(dir, 'sw.js'), 'utf8').match(/const kVersion = "([0-9a-f]+)"/)[1];
// The files a version keeps: the site's, but the worker and the brotli copies.
const siteFiles = (dir) => readdirSync(dir).filter((f) => f !== 'sw.js' && !f.endsWith('.br')).sort();

let browser;
let work;
before(async () => {
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox'],
  });
  work = mkdtempSync(join(tmpdir(), 'cm-offline-'));
});
after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// A server of `dir` on `port` (0: any), stopped at once with its connections.
async function serve(dir, port = 0) {
  const server = await startServer(dir, port);
  return {
    port: server.address().port,
    stop: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
  };
}

// `persistent`: a profile kept on disk, as a browser that may install apps
// has (a private context may not).
async function newContext({ persistent = false } = {}) {
  const options = { viewport: { width: 822, height: 739 + kMenuBarHeight }, locale: 'ru-RU', deviceScaleFactor: 1 };
  const context = persistent
    ? await chromium.launchPersistentContext(mkdtempSync(join(work, 'profile-')), {
      ...options, executablePath: chromiumPath(), headless: true, args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox'],
    })
    : await browser.newContext(options);
  // What the content policy refuses, and what the page throws.
  await context.addInitScript(() => {
    window.cmViolations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.cmViolations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  return context;
}

async function visit(page, url) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForSelector('#client[data-ready="true"]');
  return errors;
}

// Waits until the page is controlled by a worker whose cache is `version`'s
// alone, and gives the files that cache holds.
async function keptVersion(page, version) {
  await until(page, () => navigator.serviceWorker.controller !== null, undefined, 20000);
  const want = `composite-motion-${version}`;
  await until(page, async (w) => JSON.stringify(await caches.keys()) === JSON.stringify([w]), want, 20000);
  return page.evaluate(async (w) => {
    const cache = await caches.open(w);
    return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
  }, want);
}

// The page runs: the clock ticks and the scene shows the red cart.
async function runs(page) {
  await waitTicks(page, 5);
  assert.ok(await page.evaluate(() => window.compositeMotion.frames()) > 0, 'a frame was drawn');
  const frame = await pageFrame(page);
  let red = 0;
  for (let i = 0; i < frame.rgb.length; i += 3) if (frame.rgb[i] > 200 && frame.rgb[i + 1] < 60 && frame.rgb[i + 2] < 60) ++red;
  assert.ok(red > 1000, `the cart is drawn (${red} red pixels)`);
}

describe('offline', () => {
  test('after one visit the page loads and runs with no network', async () => {
    const server = await serve(siteDir);
    const url = `http://127.0.0.1:${server.port}/`;
    const context = await newContext();
    const page = await context.newPage();
    try {
      const errors = await visit(page, url);
      assert.deepEqual(await keptVersion(page, versionOf(siteDir)), siteFiles(siteDir));
      // No server and no network: the next visit comes from what was kept.
      await server.stop();
      await context.setOffline(true);
      assert.equal(await page.evaluate(() => navigator.onLine), false);
      await page.reload();
      await page.waitForSelector('#client[data-ready="true"]');
      await runs(page);
      // The texts of the page's language came with it.
      assert.equal(await page.textContent('#GroupBox1-caption'), 'Время');
      assert.deepEqual(errors, []);
      assert.deepEqual(await page.evaluate(() => window.cmViolations), []);
    } finally {
      await context.close();
      await server.stop().catch(() => {});
    }
  });

  test('a new build replaces the kept version on the next visit', async () => {
    // The same site with a changed page and the worker written for it, as a
    // new build would leave it.
    const newer = join(work, 'newer');
    cpSync(siteDir, newer, { recursive: true });
    const index = join(newer, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<head>', '<head>\n<meta name="cm-build" content="newer">'));
    rmSync(join(newer, 'index.html.br'));
    await run(process.execPath, [join(repoRoot, 'web/tools/gen_worker.mjs'), newer]);
    const [oldVersion, newVersion] = [versionOf(siteDir), versionOf(newer)];
    assert.notEqual(newVersion, oldVersion);

    const first = await serve(siteDir);
    const url = `http://127.0.0.1:${first.port}/`;
    const context = await newContext();
    let second = null;
    try {
      const page = await context.newPage();
      await visit(page, url);
      await keptVersion(page, oldVersion);
      await page.close();
      // The next visit, at the same address, finds the new build.
      await first.stop();
      second = await serve(newer, first.port);
      const again = await context.newPage();
      await visit(again, url);
      assert.equal(await again.getAttribute('meta[name="cm-build"]', 'content'), 'newer');
      assert.deepEqual(await keptVersion(again, newVersion), siteFiles(newer));
      // Kept: offline, the new build opens.
      await second.stop();
      await context.setOffline(true);
      await again.reload();
      await again.waitForSelector('#client[data-ready="true"]');
      assert.equal(await again.getAttribute('meta[name="cm-build"]', 'content'), 'newer');
      await runs(again);
    } finally {
      await context.close();
      await first.stop().catch(() => {});
      await second?.stop().catch(() => {});
    }
  });
});

describe('installable', () => {
  test('the manifest is fetched and valid, its icons load, and the browser may install the page', async () => {
    const server = await serve(siteDir);
    const context = await newContext({ persistent: true });
    const page = await context.newPage();
    try {
      const errors = await visit(page, `http://127.0.0.1:${server.port}/`);
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        const response = await fetch(link.href);
        return { type: response.headers.get('content-type'), url: response.url, body: await response.json() };
      });
      assert.match(manifest.type, /^application\/manifest\+json/);
      const m = manifest.body;
      assert.equal(m.display, 'standalone');
      assert.match(m.name, /Composite Motion/);
      assert.ok(m.short_name && m.short_name.length <= 20, 'a short name fits under an icon');
      assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
      assert.equal(new URL(m.start_url, manifest.url).href, `http://127.0.0.1:${server.port}/`);
      // Each icon loads as the picture of the size it claims.
      const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
        const response = await fetch(new URL(icon.src, document.querySelector('link[rel="manifest"]').href));
        const bitmap = await createImageBitmap(await response.blob());
        return { sizes: icon.sizes, declared: icon.type, type: response.headers.get('content-type'), got: `${bitmap.width}x${bitmap.height}` };
      })), m.icons);
      assert.ok(icons.some((i) => i.sizes === '192x192') && icons.some((i) => i.sizes === '512x512'));
      for (const icon of icons) assert.deepEqual([icon.type, icon.got], [icon.declared, icon.sizes]);
      // The browser's own reading: the manifest parses and nothing stands in
      // the way of installing.
      await until(page, () => navigator.serviceWorker.controller !== null, undefined, 20000);
      const cdp = await context.newCDPSession(page);
      const read = await cdp.send('Page.getAppManifest');
      assert.deepEqual(read.errors, []);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      assert.deepEqual(errors, []);
      assert.deepEqual(await page.evaluate(() => window.cmViolations), []);
    } finally {
      await context.close();
      await server.stop();
    }
  });
});
