// The browser edition's figures in headless Chromium (Debian's, on
// SwiftShader) at 822x739: ticks a second and pace over a run, the CPU the
// browser's processes take a frame, the time to the first frame from the
// navigation's start, and the bytes the page transfers with brotli.
//   web/build.sh && taskset -c 0,1 node bench/web_bench.mjs [SECONDS] [STARTS]
// Prints a Markdown table for bench/RESULTS.md. Never run as a test.
import { readFileSync, readdirSync } from 'node:fs';
import { launch } from '../web/tests/browser.mjs';

const seconds = Number(process.argv[2] ?? 20);
const starts = Number(process.argv[3] ?? 15);
const hz = 100; // the clock ticks of /proc/*/stat: USER_HZ, 100 on Linux

function descendants(root) {
  const children = new Map();
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(d));
    } catch { /* gone */ }
  }
  const all = [];
  const walk = (p) => { all.push(p); for (const c of children.get(p) ?? []) walk(c); };
  walk(root);
  return all;
}
// CPU clock ticks of the processes, in all and by the browser's kind of
// process (browser, renderer, gpu-process, utility, ...).
function cpuTicks(pids) {
  let sum = 0;
  const byKind = {};
  for (const p of pids) {
    try {
      const stat = readFileSync(`/proc/${p}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const t = Number(f[11]) + Number(f[12]); // utime, stime
      const kind = readFileSync(`/proc/${p}/cmdline`, 'utf8').match(/--type=([\w-]+)/)?.[1] ?? 'browser';
      sum += t;
      byKind[kind] = (byKind[kind] ?? 0) + t;
    } catch { /* gone */ }
  }
  return { sum, byKind };
}
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const app = await launch();

// Start-up: a fresh context each time, nothing cached.
const drawn = [], painted = [], transfer = [];
for (let i = 0; i < starts; ++i) {
  const page = await app.page();
  await page.waitForTimeout(100);
  const f = await page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    const res = performance.getEntriesByType('resource');
    return {
      first: window.compositeMotion.firstFrame(),
      bytes: nav.transferSize + res.reduce((s, r) => s + r.transferSize, 0),
      encodings: res.length + 1,
    };
  });
  drawn.push(f.first.drawn);
  painted.push(f.first.painted);
  transfer.push(f.bytes);
  await page.context().close();
}

// The run; with CM_BENCH_ANALYSIS=1, with the analysis panel open (its
// plots and readouts redrawn as the run goes).
const withAnalysis = process.env.CM_BENCH_ANALYSIS === '1';
const page = await app.page();
if (withAnalysis) {
  await page.click('#menu-analysis');
  await page.click('#menu-analysis-window');
}
await page.waitForTimeout(1000);
// The browser is started by this process: every process under it but this
// one is the browser's.
const pids = descendants(process.pid).filter((p) => p !== process.pid);
const t0 = performance.now();
const c0 = cpuTicks(pids);
const s0 = await page.evaluate(() => ({ ticks: window.compositeMotion.ticks(), frames: window.compositeMotion.frames() }));
await page.waitForTimeout(seconds * 1000);
const s1 = await page.evaluate(() => ({ ticks: window.compositeMotion.ticks(), frames: window.compositeMotion.frames() }));
const c1 = cpuTicks(pids);
const elapsed = (performance.now() - t0) / 1000;
const analysis = withAnalysis ? await page.evaluate(() => window.compositeMotionAnalysis.costs()) : null;
await page.context().close();

// The browser's floor: a page of the same size whose canvas between two
// panels is only cleared to the ground's yellow, and whose four labels get
// a new text, 40 times a second. What the browser itself costs to show
// such a page, whatever draws it.
const floor = await app.browser.newContext({ viewport: { width: 822, height: 739 }, deviceScaleFactor: 1 });
const floorPage = await floor.newPage();
await floorPage.setContent(`<body style="margin:0;background:#a6caf0;font:11px sans-serif">
<canvas id="c" width="447" height="739" style="position:absolute;left:185px;top:0"></canvas>
<div style="position:absolute;left:660px;top:30px">${[0, 1, 2, 3].map((i) => `<div id="l${i}"></div>`).join('')}</div>
<script>
const gl = document.getElementById('c').getContext('webgl', { alpha: false, antialias: false, preserveDrawingBuffer: true });
let n = 0;
setInterval(() => {
  gl.clearColor(0.9, 0.9, 0.1, 1); gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  ++n; for (let i = 0; i < 4; ++i) document.getElementById('l' + i).textContent = (n * 0.025 + i).toFixed(2);
}, 25);
</script></body>`);
await floorPage.waitForTimeout(1000);
const f0 = cpuTicks(descendants(process.pid).filter((p) => p !== process.pid));
const tf0 = performance.now();
await floorPage.waitForTimeout(seconds * 1000);
const f1 = cpuTicks(descendants(process.pid).filter((p) => p !== process.pid));
const floorElapsed = (performance.now() - tf0) / 1000;
const floorPercent = ((f1.sum - f0.sum) / hz) / floorElapsed * 100;
await floor.close();
await app.close();

const ticksPerSecond = (s1.ticks - s0.ticks) / elapsed;
const framesPerSecond = (s1.frames - s0.frames) / elapsed;
const cpuPercent = ((c1.sum - c0.sum) / hz) / elapsed * 100;
const cpuPerFrame = ((c1.sum - c0.sum) / hz) * 1000 / Math.max(1, s1.frames - s0.frames);
const kinds = Object.keys(c1.byKind).map((k) => `${k} ${(((c1.byKind[k] - (c0.byKind[k] ?? 0)) / hz) / elapsed * 100).toFixed(1)}`);
const brotliSizes = readdirSync(new URL('../build-web/site/', import.meta.url)).filter((n) => n.endsWith('.br'));
const rows = [
  ['ticks/s', ticksPerSecond.toFixed(2), ''],
  ['pace (ticks/s over 40)', `${(ticksPerSecond / 40 * 100).toFixed(2)} %`, '>= 99.5 %'],
  ['frames drawn/s', framesPerSecond.toFixed(2), ''],
  ['CPU of the browser\'s processes, % of one core', cpuPercent.toFixed(1), ''],
  ['CPU of the browser\'s processes a frame, ms', cpuPerFrame.toFixed(2), ''],
  ['CPU by kind of process, % of one core', kinds.join(', '), ''],
  ['the browser\'s floor (a canvas only cleared and four labels rewritten, 40 times a second), % of one core', floorPercent.toFixed(1), ''],
  [`navigation to first frame drawn, ms (median of ${starts})`, median(drawn).toFixed(0), '<= 300'],
  ['navigation to first frame drawn, ms (lowest - highest)', `${Math.min(...drawn).toFixed(0)} - ${Math.max(...drawn).toFixed(0)}`, ''],
  ['navigation to the paint after it, ms (median)', median(painted).toFixed(0), ''],
  ['bytes transferred with brotli (page, script, layout, WebAssembly)', `${median(transfer)} (${(median(transfer) / 1024).toFixed(1)} KB)`, '<= 200 KB'],
];
if (analysis) {
  for (const kind of ['readouts', 'plots']) {
    const c = analysis[kind];
    rows.push([`analysis panel: ${kind} redrawn (times over the whole page's life), mean / highest ms`,
      `${c.count}: ${(c.ms / Math.max(1, c.count)).toFixed(2)} / ${c.max.toFixed(2)}`, '']);
  }
}
console.log(`analysis panel ${withAnalysis ? 'open' : 'closed'} during the run`);
console.log(`starts, ms in order: ${drawn.map((d) => d.toFixed(0)).join(", ")}`);
console.log(`${seconds} s run, ${starts} starts, ${brotliSizes.length} files sent compressed\n`);
console.log('| what | browser edition | bar |\n|---|---|---|');
for (const [what, value, bar] of rows) console.log(`| ${what} | ${value} | ${bar} |`);
