// What the page remembers between visits, in the browser's storage. An entry
// that is missing, damaged or of another shape is passed over, as though it
// were never written; storage that refuses (a private window, a full quota)
// only means nothing is remembered.
const kPrefix = 'composite-motion.';

// The value stored under `key` when `valid(value)` holds, else undefined.
export function load(key, valid) {
  let text;
  try {
    text = window.localStorage.getItem(kPrefix + key);
  } catch {
    return undefined;
  }
  if (text === null) return undefined;
  try {
    const value = JSON.parse(text);
    return valid(value) ? value : undefined;
  } catch {
    return undefined;
  }
}

export function save(key, value) {
  try {
    window.localStorage.setItem(kPrefix + key, JSON.stringify(value));
  } catch {
    // Not remembered; the page goes on.
  }
}
