// Reads the program's translation files (translations/*.ts, the ones the
// window's catalogues are released from) and writes the module the page
// takes its other languages from, so that both faces speak from one source.
//   node web/tools/gen_texts.mjs OUT.mjs FILE.ts...
//
// What goes in is what the window's release step puts in its catalogue: a
// message whose translation is empty, vanished or obsolete is left out (its
// source text then stands), one marked unfinished but written goes in, a
// numerus message keeps its forms in order, and a comment is kept where it
// tells two texts apart (catalogueOf). A file that is not well-formed, or
// holds inside a text an element the reader does not take (length variants,
// bytes), stops the build rather than silently losing texts.
import { readFileSync, writeFileSync } from 'node:fs';
import { basename } from 'node:path';

let SaxesParser;
try {
  ({ SaxesParser } = await import('saxes'));
} catch {
  console.error('gen_texts: the XML reader (npm package saxes) is missing: run \'npm ci\' in the repository');
  process.exit(1);
}

// Key of a message with a comment within its context: source, U+0004, comment.
export const kCommentSeparator = '\u0004';

// Reads one .ts file: its language ("en" of "en_US") and its messages.
export function readTs(xml, name = 'translation') {
  const parser = new SaxesParser({ xmlns: false, position: true });
  const messages = [];
  let language = null;
  const stack = [];
  let context = null;
  let message = null;
  let text = null;
  const fail = (why) => {
    throw new Error(`${name}:${parser.line}:${parser.column}: ${why}`);
  };
  const within = (...names) => names.includes(stack[stack.length - 1]);

  parser.on('error', (e) => {
    throw new Error(`${name}: ${e.message}`);
  });
  parser.on('opentag', (tag) => {
    const tagName = tag.name;
    if (text !== null && tagName !== 'numerusform') fail(`<${tagName}> inside a text`);
    switch (tagName) {
    case 'TS':
      if (stack.length !== 0) fail('<TS> not at the top');
      language = tag.attributes.language ?? null;
      break;
    case 'context':
      if (!within('TS')) fail('<context> outside <TS>');
      context = { name: null };
      break;
    case 'name':
      if (within('context')) text = '';
      break;
    case 'message':
      if (!within('context')) fail('<message> outside <context>');
      message = { numerus: tag.attributes.numerus === 'yes', source: null, comment: '', translation: null, forms: [], type: '' };
      break;
    case 'source':
    case 'comment':
      if (within('message')) text = '';
      break;
    case 'translation':
      if (!within('message')) fail('<translation> outside <message>');
      message.type = tag.attributes.type ?? '';
      text = '';
      break;
    case 'numerusform':
      if (!within('translation') || !message.numerus) fail('<numerusform> outside a numerus translation');
      text = '';
      break;
    case 'lengthvariant':
    case 'byte':
      // Neither is written by the program's translators; refused rather
      // than read wrong.
      fail(`<${tagName}> is not read by this reader`);
      break;
    default:
      // <location>, <extracomment>, <translatorcomment>, <oldsource>, <userdata>,
      // <dependencies> and the like say nothing the catalogue keeps.
      break;
    }
    stack.push(tagName);
  });
  const take = (t) => {
    if (text !== null) text += t;
  };
  parser.on('text', take);
  parser.on('cdata', take);
  parser.on('closetag', (tag) => {
    stack.pop();
    switch (tag.name) {
    case 'name':
      if (context && context.name === null && within('context')) {
        context.name = text;
        text = null;
      }
      break;
    case 'source':
      if (message && within('message')) {
        message.source = text;
        text = null;
      }
      break;
    case 'comment':
      if (message && within('message')) {
        message.comment = text;
        text = null;
      }
      break;
    case 'numerusform':
      message.forms.push(text);
      text = '';
      break;
    case 'translation':
      if (!message.numerus) message.translation = text;
      text = null;
      break;
    case 'message':
      if (message.source === null) fail('a <message> without <source>');
      if (context.name === null) fail('a <context> without <name>');
      messages.push({ context: context.name, ...message });
      message = null;
      break;
    case 'context':
      context = null;
      break;
    default:
      break;
    }
  });
  parser.write(xml).close();
  if (!language) throw new Error(`${name}: <TS> gives no language`);
  return { language: language.split(/[_-]/)[0].toLowerCase(), messages };
}

// The catalogue of one file: context -> key -> text, or the forms of a
// numerus message; only what the window's catalogue would hold.
export function catalogueOf(messages) {
  const kept = messages.filter((m) => {
    if (m.type === 'vanished' || m.type === 'obsolete') return false;
    return m.numerus ? m.forms.some((f) => f !== '') : m.translation !== '';
  });
  // The release step keeps a comment only where it is needed: of the texts
  // of a context with one source, when none is without a comment, the first
  // loses its comment, and is then what a lookup with another comment or
  // none finds.
  const plainTaken = new Set();
  for (const m of kept) if (!m.comment) plainTaken.add(`${m.context}\0${m.source}`);
  const catalogue = {};
  for (const m of kept) {
    const group = `${m.context}\0${m.source}`;
    let key = m.source;
    if (m.comment) {
      if (plainTaken.has(group)) key = `${m.source}${kCommentSeparator}${m.comment}`;
      else plainTaken.add(group);
    }
    (catalogue[m.context] ??= {})[key] = m.numerus ? m.forms : m.translation;
  }
  return catalogue;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [target, ...files] = process.argv.slice(2);
  if (!target || files.length === 0) {
    console.error('usage: gen_texts.mjs OUT.mjs FILE.ts...');
    process.exit(2);
  }
  const catalogues = {};
  for (const file of files) {
    const { language, messages } = readTs(readFileSync(file, 'utf8'), basename(file));
    if (language === 'ru') continue; // the texts' own language
    const catalogue = catalogueOf(messages);
    const into = (catalogues[language] ??= {});
    for (const [context, texts] of Object.entries(catalogue)) Object.assign(into[context] ??= {}, texts);
  }
  writeFileSync(target,
    '// Generated from translations/*.ts by web/tools/gen_texts.mjs; do not edit.\n' +
    // Read by JSON.parse, so that any text, "__proto__" too, is a plain key.
    `export const catalogues = JSON.parse(${JSON.stringify(JSON.stringify(catalogues))});\n`);
}
