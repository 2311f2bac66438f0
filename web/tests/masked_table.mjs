// The window's own table of two-cell edits (tests/test_masked_edit.cpp,
// keys_data()), read from its source so that the page is checked against
// the same rows: each row a title, a box and steps "keys|shown|value", the
// keys as QKeySequence writes them, the value what the frame reads (a
// number, or the quoted text its error names).
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { repoRoot } from './browser.mjs';

const source = resolve(repoRoot, 'tests/test_masked_edit.cpp');

// QKeySequence's names of keys and modifiers as the browser's key names.
const kKeys = {
  Ctrl: 'Control', Shift: 'Shift', Alt: 'Alt', Meta: 'Meta',
  Del: 'Delete', Ins: 'Insert', Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown',
  Home: 'Home', End: 'End', Backspace: 'Backspace', Space: 'Space', Tab: 'Tab', Esc: 'Escape',
  PgUp: 'PageUp', PgDown: 'PageDown',
};
export function browserKey(sequence) {
  return sequence.split('+').map((part, i, all) => {
    if (kKeys[part]) return kKeys[part];
    if (i === all.length - 1 && part.length === 1) return part;
    throw new Error(`${source}: no browser name for the key "${part}" of "${sequence}"`);
  }).join('+');
}

export function maskedRows() {
  const text = readFileSync(source, 'utf8');
  const start = text.indexOf('void keys_data()');
  const end = text.indexOf('void keys()', start);
  if (start < 0 || end < 0) throw new Error(`${source}: no keys_data()`);
  const body = text.slice(start, end);
  const rows = [];
  const row = /row\(\s*"((?:[^"\\]|\\.)*)",\s*"(\w+)",\s*\{([^}]*)\}\s*\)/g;
  for (const m of body.matchAll(row)) {
    const steps = [...m[3].matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((s) => {
      const [keys, shown, value] = JSON.parse(`"${s[1]}"`).split('|');
      return { keys: keys.split(', ').map(browserKey), source: keys, shown, value };
    });
    rows.push({ title: m[1], field: m[2], steps });
  }
  // Every row of the table is read: a changed shape of it would otherwise
  // drop rows without a word.
  const calls = (body.match(/\brow\(\s*"/g) || []).length;
  if (rows.length !== calls || rows.length === 0) throw new Error(`${source}: read ${rows.length} of ${calls} rows`);
  return rows;
}
