// The page's texts in the language it shows. Every text is written in
// Russian, with the context the window's translation gives it, so that both
// faces take their other language from one source (translations/*.ts, read
// into catalogue.mjs when the site is built).
//   tr(context, source[, comment[, n]])  the text now, as the window's
//                                        translate() gives it
//   language()                           'ru' or 'en'
//   onLanguageChange(fn)                 fn() after the language changed
//   chooseLanguage(code | null)          the user's choice, remembered; null
//                                        goes back to the browser's languages
import { catalogues } from './catalogue.mjs';
import { forget, load, save } from './store.mjs';

export const kLanguages = ['ru', 'en'];
const kCommentSeparator = '\u0004';
// Which of a numerus message's forms a count takes.
const kPluralForm = {
  en: (n) => (n === 1 ? 0 : 1),
};

// The interface speaks English when the first of the browser's languages is
// English and Russian otherwise, as the window takes the first of the
// system's interface languages.
export function browserLanguage(languages = globalThis.navigator?.languages ?? [globalThis.navigator?.language]) {
  const first = String(languages?.[0] ?? '').toLowerCase();
  return first === 'en' || first.startsWith('en-') ? 'en' : 'ru';
}

const validChoice = (v) => typeof v === 'string' && kLanguages.includes(v);
const listeners = [];
let chosen = load('language', validChoice) ?? null;
let current = chosen ?? browserLanguage();

export function language() {
  return current;
}

// The language the user chose in the page, or null when the browser's rules.
export function chosenLanguage() {
  return chosen;
}

export function tr(context, source, comment = '', n = -1) {
  return translate(catalogues[current], current, context, source, comment, n);
}

// `source` of `context` as the catalogue of `code` gives it, by the rules of
// the window's translate(): the text with its comment, else the one without;
// of a numerus message the language's form for n; %n written as n when a
// count is given; the source itself when the catalogue has no text.
export function translate(catalogue, code, context, source, comment = '', n = -1) {
  // Own entries only: a text such as "constructor" is a text, not a member.
  const own = (o, key) => (o && Object.hasOwn(o, key) ? o[key] : undefined);
  const texts = own(catalogue, context);
  let found;
  if (texts) {
    if (comment) found = own(texts, `${source}${kCommentSeparator}${comment}`);
    // As the window's catalogue, a text with a comment it does not hold is
    // looked up without one.
    found ??= own(texts, source);
  }
  let text;
  if (Array.isArray(found)) {
    const rule = kPluralForm[code];
    const form = rule && n >= 0 ? rule(n) : 0;
    text = found[Math.min(form, found.length - 1)] || source;
  } else {
    text = found || source;
  }
  return n >= 0 ? text.replaceAll('%n', String(n)) : text;
}

// Marks a text of a table for the catalogue, as the window's
// QT_TRANSLATE_NOOP does: the text itself, translated where it is shown by
// tr(context, text).
export function trNoop(context, source) {
  void context;
  return source;
}

export function onLanguageChange(fn) {
  listeners.push(fn);
}

function apply(code) {
  if (code === current) return;
  current = code;
  if (globalThis.document) document.documentElement.lang = code;
  for (const fn of listeners) fn();
}

export function chooseLanguage(code) {
  if (code !== null && !validChoice(code)) return;
  chosen = code;
  if (code === null) forget('language');
  else save('language', code);
  apply(code ?? browserLanguage());
}

// The locale numbers are written in: the chosen language's, else the
// browser's own (whose separator the page took before any choice).
export function numberLocale() {
  return chosen ?? globalThis.navigator?.language;
}

// The browser's languages changed: followed unless the user chose one.
export function browserLanguagesChanged() {
  if (chosen === null) apply(browserLanguage());
}

if (globalThis.document) document.documentElement.lang = current;
