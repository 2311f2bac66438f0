// What the page remembers between visits, in the browser's storage. An entry
// that is missing, damaged or of another shape is passed over, as though it
// were never written; storage that refuses (a private window, a full quota,
// storage turned off) only means nothing is remembered.
//   load(key, valid)   the value stored under key when valid(value) holds
//                      (a validator that throws has said no)
//   save(key, value)   remembers a value JSON can write
//   forget(key)        as though it were never written
const kPrefix = 'composite-motion.';

function storage() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export function load(key, valid) {
  let text;
  try {
    text = storage()?.getItem(kPrefix + key) ?? null;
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
    storage()?.setItem(kPrefix + key, JSON.stringify(value));
  } catch {
    // Not remembered; the page goes on.
  }
}

export function forget(key) {
  try {
    storage()?.removeItem(kPrefix + key);
  } catch {
    // Nothing to forget.
  }
}
