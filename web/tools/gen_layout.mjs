// Reads the window's layout table (window/layout.cpp: every component with
// its kind, parent, place, size, text and tab number, the caption labels'
// fields, the design size and the panels' colour) and writes it as a module
// the page builds itself from. The table stays the one source of the layout.
import { readFileSync, writeFileSync } from 'node:fs';

const [source, target] = process.argv.slice(2);
const text = readFileSync(source, 'utf8');

function block(name) {
  const start = text.indexOf(name);
  if (start < 0) throw new Error(`${source}: no ${name}`);
  const open = text.indexOf('{', start);
  let depth = 0;
  for (let i = open; i < text.length; ++i) {
    if (text[i] === '{') ++depth;
    else if (text[i] === '}' && --depth === 0) return text.slice(open + 1, i);
  }
  throw new Error(`${source}: ${name} does not end`);
}

const cString = String.raw`"((?:[^"\\]|\\.)*)"`;
const textPart = String.raw`(?:QT_TRANSLATE_NOOP\(\s*"[^"]*",\s*${cString}\s*\)|${cString})`;
const entry = new RegExp(
  String.raw`\{\s*${cString},\s*K::(\w+),\s*(nullptr|${cString}),\s*(-?\d+),\s*(-?\d+),\s*(\d+),\s*(\d+),\s*${textPart},\s*(-?\d+)\s*\}`,
  'g');
const unescape = (s) => JSON.parse(`"${s}"`);

const components = [];
for (const m of block('kComponents[]').matchAll(entry)) {
  components.push({
    name: m[1], kind: m[2], parent: m[3] === 'nullptr' ? null : m[4],
    left: +m[5], top: +m[6], width: +m[7], height: +m[8],
    text: unescape(m[9] ?? m[10]), tab: +m[11],
  });
}
const buddies = [];
for (const m of block('kBuddies[]').matchAll(new RegExp(String.raw`\{\s*${cString},\s*${cString}\s*\}`, 'g')))
  buddies.push({ label: m[1], field: m[2] });

const constant = (name) => {
  const m = text.match(new RegExp(String.raw`${name}\s*=\s*(\d+)`)) ??
    readFileSync(source.replace(/\.cpp$/, '.h'), 'utf8').match(new RegExp(String.raw`${name}\s*=\s*(\d+)`));
  if (!m) throw new Error(`${source}: no ${name}`);
  return +m[1];
};
const sky = text.match(/kSkyBlue\((\d+),\s*(\d+),\s*(\d+)\)/);
if (!sky) throw new Error(`${source}: no kSkyBlue`);

// Every entry between the braces must have been read: a changed shape of the
// table would otherwise drop components without a word.
const entries = (block('kComponents[]').match(/\{\s*"/g) || []).length;
if (entries !== components.length || components.length === 0)
  throw new Error(`${source}: read ${components.length} of ${entries} components`);

const layout = {
  clientWidth: constant('kDesignClientWidth'),
  clientHeight: constant('kDesignClientHeight'),
  textHeight: constant('kDesignTextHeight'),
  panelColour: `rgb(${sky[1]}, ${sky[2]}, ${sky[3]})`,
  components,
  buddies,
};
writeFileSync(target, `// Generated from window/layout.cpp by web/tools/gen_layout.mjs.\nexport const layout = ${JSON.stringify(layout, null, 1)};\n`);
