// The README's picture of the page: Debian's chromium at 822x739, two
// seconds into the run.   node web/tools/screenshot.mjs [OUT.png]
import { launch } from '../tests/browser.mjs';

const out = process.argv[2] ?? 'docs/screenshot-web.png';
const app = await launch();
const page = await app.page();
await page.waitForTimeout(2000);
await page.screenshot({ path: out });
await app.close();
console.log(out);
