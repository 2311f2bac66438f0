// Shared by the page checks: the native reference program, the page's
// picture, and small readers.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { repoRoot } from './browser.mjs';

const run = promisify(execFile);

export function referencePath() {
  return process.env.CM_WEB_REFERENCE ?? resolve(repoRoot, 'build-test/web/cm-web-reference');
}

// `typed`: texts of fields by component, as the program reads them.
export async function nativeLabels(ticks, separator = ',', typed = {}) {
  const fields = Object.entries(typed).map(([c, t]) => `${c}=${t}`);
  const { stdout } = await run(referencePath(), ['labels', String(ticks), separator, ...fields], { maxBuffer: 1 << 26 });
  return stdout.split('\n').filter((l) => l.length > 0).map((l) => l.split('\t'));
}

// The native frame of the scene strip, top row first, RGB.
export async function nativeFrame({ width, height, left, right, ticks, azimuth, elevation, zoom }) {
  const dir = mkdtempSync(join(tmpdir(), 'cm-web-'));
  try {
    const out = join(dir, 'frame.ppm');
    await run(referencePath(), ['frame', width, height, left, right, ticks, azimuth, elevation, zoom, out].map(String));
    const data = readFileSync(out);
    // "P6\n<w> <h>\n255\n"
    const header = data.subarray(0, 64).toString('latin1').match(/^P6\n(\d+) (\d+)\n255\n/);
    if (!header) throw new Error('the reference wrote no picture');
    return { width: +header[1], height: +header[2], rgb: data.subarray(header[0].length) };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The page's scene as drawn, top row first, RGB.
export async function pageFrame(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById('scene');
    const gl = canvas.getContext('webgl');
    const w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
    const px = new Uint8Array(w * h * 4);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, px);
    let s = '';
    for (let i = 0; i < px.length; i += 0x8000) s += String.fromCharCode(...px.subarray(i, i + 0x8000));
    return { width: w, height: h, base64: btoa(s) };
  });
  const rgba = Buffer.from(base64, 'base64');
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const from = (height - 1 - y) * width * 4; // GL counts rows from the bottom
    for (let x = 0; x < width; ++x) {
      rgb[(y * width + x) * 3] = rgba[from + x * 4];
      rgb[(y * width + x) * 3 + 1] = rgba[from + x * 4 + 1];
      rgb[(y * width + x) * 3 + 2] = rgba[from + x * 4 + 2];
    }
  }
  return { width, height, rgb };
}

// Pixels whose channels differ by more than `tolerance`, and how many of
// them have a neighbour of another colour in both pictures' own terms (an
// edge): a difference inside a flat area is a fault, one on an edge is the
// rasterisers' rounding.
export function compareFrames(a, b, tolerance = 3) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width}x${a.height} against ${b.width}x${b.height}`);
  const { width, height } = a;
  const at = (img, x, y) => (y * width + x) * 3;
  const same = (img, i, j) => Math.abs(img.rgb[i] - img.rgb[j]) <= tolerance &&
    Math.abs(img.rgb[i + 1] - img.rgb[j + 1]) <= tolerance && Math.abs(img.rgb[i + 2] - img.rgb[j + 2]) <= tolerance;
  let differing = 0, offEdge = 0;
  const samples = [];
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = at(a, x, y);
      let d = 0;
      for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(a.rgb[i + c] - b.rgb[i + c]));
      if (d <= tolerance) continue;
      ++differing;
      let edge = false;
      for (let dy = -1; dy <= 1 && !edge; ++dy) {
        for (let dx = -1; dx <= 1 && !edge; ++dx) {
          const nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const j = at(a, nx, ny);
          if (!same(a, i, j) || !same(b, i, j)) edge = true;
        }
      }
      if (!edge) {
        ++offEdge;
        if (samples.length < 5) samples.push({ x, y, page: [...a.rgb.subarray(i, i + 3)], native: [...b.rgb.subarray(i, i + 3)] });
      }
    }
  }
  return { total: width * height, differing, offEdge, samples };
}

// Waits until the page's clock has taken at least `n` more ticks.
export async function waitTicks(page, n) {
  const start = await page.evaluate(() => window.compositeMotion.ticks());
  await until(page, (t) => window.compositeMotion.ticks() >= t, start + n);
}

// Polls `fn` in the page until it returns a true value. (The page's policy
// refuses the evaluated strings that waitForFunction sends.)
export async function until(page, fn, arg, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await page.evaluate(fn, arg);
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${fn}`);
    await new Promise((r) => setTimeout(r, 10));
  }
}
