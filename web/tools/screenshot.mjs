// The README's pictures of the page: Debian's chromium at 822x739, two
// seconds into the run; with "analysis", at 1200x760 with the analysis panel
// open, three seconds in.
//   node web/tools/screenshot.mjs [OUT.png [analysis]]
import { launch } from '../tests/browser.mjs';

const analysis = process.argv[3] === 'analysis';
const out = process.argv[2] ?? (analysis ? 'docs/screenshot-web-analysis.png' : 'docs/screenshot-web.png');
const app = await launch();
const page = await app.page(analysis ? { width: 1200, height: 760 } : {});
if (analysis) {
  await page.click('#menu-analysis');
  await page.click('#menu-analysis-window');
  // The menu's item gives the panel the keyboard; the picture shows no focus ring.
  await page.focus('#client');
  await page.waitForTimeout(3000);
} else {
  await page.waitForTimeout(2000);
}
await page.screenshot({ path: out });
await app.close();
console.log(out);
