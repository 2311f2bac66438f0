// The page's texts in the language it shows. Every text is written in
// Russian, with the context the window's translation gives it, so that both
// faces take their other language from one source.
//   tr(context, source)           the text now
//   onLanguageChange(fn)          fn() after the language changed
const listeners = [];
let current = 'ru';

export function language() {
  return current;
}

export function tr(context, source) {
  void context;
  return source;
}

export function onLanguageChange(fn) {
  listeners.push(fn);
}

export function setLanguage(code) {
  if (code === current) return;
  current = code;
  for (const fn of listeners) fn();
}
