// Starts Debian's chromium through playwright-core (no browser download) and
// the site's own server, for the page checks and the benchmark.
import { chromium } from 'playwright-core';
import { existsSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startServer } from '../tools/serve.mjs';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = resolve(process.env.CM_WEB_SITE ?? resolve(repoRoot, 'build-web/site'));

export function chromiumPath() {
  for (const p of [process.env.CM_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (p && existsSync(p)) return p;
  throw new Error('Debian\'s chromium is not installed (apt-get install chromium)');
}

// The menu bar's strip above the client area, in CSS pixels (page.css).
export const kMenuBarHeight = 26;

export async function launch({ locale = 'ru-RU' } = {}) {
  if (!existsSync(resolve(siteDir, 'index.html')))
    throw new Error(`no built site in ${siteDir}: run web/build.sh`);
  const server = await startServer(siteDir, 0);
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox',
      `--lang=${locale}`],
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    url,
    // A page whose client area (below the menu bar) is width x height.
    async page({ width = 822, height = 739, pageLocale = locale } = {}) {
      const context = await browser.newContext({ viewport: { width, height: height + kMenuBarHeight }, locale: pageLocale, deviceScaleFactor: 1 });
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      page.on('console', (msg) => { if (msg.type() === 'error') errors.push(msg.text()); });
      await page.goto(url);
      await page.waitForSelector('#client[data-ready="true"]');
      page.cmErrors = errors;
      return page;
    },
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
    },
  };
}
