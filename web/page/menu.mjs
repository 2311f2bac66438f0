// The page's menu bar, as the window's: menus of commands, switches and
// choices, with submenus, reached by the mouse and by the keyboard (F10 or
// Alt+letter opens the bar, the arrows move, Enter or Space chooses, Escape
// goes back). Screen readers see a menubar of menus, as ARIA describes it.
//
// A tool adds its items to the menu it belongs to:
//   menu.item({ id, text, shortcut, run, enabled })
//   menu.check({ id, text, get, set })
//   menu.radio({ id, text, get, set })        (set is called when chosen)
//   menu.submenu({ id, text }) -> a menu
//   menu.separator()
// `text` is a function giving the text in the page's language (texts.mjs's
// tr), asked again when the language changes; it may carry '&' before the
// letter Alt reaches it by. `enabled` and `get` are asked each time the menu
// opens.
import { onLanguageChange } from './texts.mjs';

function plain(text) {
  return text.replace(/&(.)/g, '$1');
}
function mnemonic(text) {
  const m = /&(.)/.exec(text);
  return m ? m[1].toLowerCase() : null;
}

// A shortcut as menus show it ("Ctrl+G", "→") in the names ARIA gives keys.
function ariaKeys(shortcut) {
  return shortcut.replaceAll('Ctrl', 'Control').replaceAll('→', 'ArrowRight').replaceAll('←', 'ArrowLeft');
}

// Where the pointer stood when a menu last opened: a move the browser sends
// for a menu that opened under a resting pointer is not the user's, and
// takes no item from the keyboard.
let pointerNow = null;
let pointerAtOpen = null;
document.addEventListener('mousemove', (e) => { pointerNow = `${e.screenX},${e.screenY}`; }, true);
function moved(e) {
  const here = `${e.screenX},${e.screenY}`;
  if (pointerAtOpen !== null && here === pointerAtOpen) return false;
  pointerAtOpen = null;
  return true;
}

function textOf(text) {
  return typeof text === 'function' ? text : () => text;
}

class Menu {
  constructor(bar, id, text) {
    this.bar = bar;
    this.entries = [];
    this.el = document.createElement('ul');
    this.el.className = 'menu';
    this.el.id = `${id}-menu`;
    this.el.setAttribute('role', 'menu');
    const title = textOf(text);
    const label = () => this.el.setAttribute('aria-label', plain(title()));
    label();
    onLanguageChange(label);
    this.el.hidden = true;
    this.el.addEventListener('keydown', (e) => this.key(e));
  }

  add(role, { id, text, shortcut }) {
    const li = document.createElement('li');
    li.setAttribute('role', 'none');
    const el = document.createElement('button');
    el.type = 'button';
    el.id = id;
    el.className = 'menu-item';
    el.setAttribute('role', role);
    el.tabIndex = -1;
    const label = document.createElement('span');
    label.className = 'menu-text';
    el.append(label);
    if (shortcut) {
      const key = document.createElement('span');
      key.className = 'menu-key';
      key.textContent = shortcut;
      el.append(key);
      el.setAttribute('aria-keyshortcuts', ariaKeys(shortcut));
    }
    li.append(el);
    this.el.append(li);
    const entry = { el, role, key: null };
    const title = textOf(text);
    const relabel = () => {
      label.textContent = plain(title());
      entry.key = mnemonic(title());
    };
    relabel();
    onLanguageChange(relabel);
    this.entries.push(entry);
    // Only a pointer that moves takes an item: a menu that opens under a
    // resting pointer keeps the keyboard's place.
    el.addEventListener('mousemove', (e) => {
      if (moved(e) && document.activeElement !== el) el.focus({ preventScroll: true });
    });
    return entry;
  }

  // An entry of `role` that does `act` when chosen and is shown checked
  // while `checked()` holds (when given).
  entry(role, { id, text, shortcut, enabled = () => true }, act, checked = null) {
    const entry = this.add(role, { id, text, shortcut });
    entry.update = () => {
      if (checked) entry.el.setAttribute('aria-checked', checked() ? 'true' : 'false');
      entry.el.setAttribute('aria-disabled', enabled() ? 'false' : 'true');
    };
    entry.choose = () => {
      if (!enabled()) return;
      this.bar.close();
      act();
    };
    entry.el.addEventListener('click', () => entry.choose());
    return entry.el;
  }

  item(options) {
    return this.entry('menuitem', options, options.run);
  }

  check(options) {
    return this.entry('menuitemcheckbox', options, () => options.set(!options.get()), options.get);
  }

  radio(options) {
    return this.entry('menuitemradio', options, options.set, options.get);
  }

  submenu({ id, text }) {
    const entry = this.add('menuitem', { id, text });
    const sub = new Menu(this.bar, id, text);
    sub.parent = this;
    sub.opener = entry.el;
    entry.sub = sub;
    entry.el.setAttribute('aria-haspopup', 'menu');
    entry.el.setAttribute('aria-expanded', 'false');
    entry.el.classList.add('has-sub');
    entry.el.parentElement.append(sub.el);
    entry.update = () => {};
    entry.choose = () => this.openSub(entry, true);
    entry.el.addEventListener('click', (e) => {
      e.stopPropagation();
      this.openSub(entry, true);
    });
    entry.el.addEventListener('mousemove', (e) => {
      if (moved(e) && entry.sub.el.hidden) this.openSub(entry, false);
    });
    return sub;
  }

  separator() {
    const li = document.createElement('li');
    li.setAttribute('role', 'separator');
    li.className = 'menu-separator';
    this.el.append(li);
  }

  openSub(entry, focusFirst) {
    for (const e of this.entries) if (e.sub && e !== entry) e.sub.hide();
    entry.sub.show();
    entry.el.setAttribute('aria-expanded', 'true');
    if (focusFirst) entry.sub.focusAt(0);
  }

  show() {
    for (const e of this.entries) e.update?.();
    if (this.el.hidden) pointerAtOpen = pointerNow;
    this.el.hidden = false;
  }

  hide() {
    for (const e of this.entries) if (e.sub) {
      e.sub.hide();
      e.el.setAttribute('aria-expanded', 'false');
    }
    this.el.hidden = true;
  }

  focusAt(i) {
    const n = this.entries.length;
    if (n === 0) return;
    this.entries[((i % n) + n) % n].el.focus({ preventScroll: true });
  }

  current() {
    return this.entries.findIndex((e) => e.el === document.activeElement);
  }

  key(e) {
    const i = this.current();
    if (i < 0) return;
    e.stopPropagation();
    const entry = this.entries[i];
    switch (e.key) {
    case 'ArrowDown': this.focusAt(i + 1); break;
    case 'ArrowUp': this.focusAt(i - 1); break;
    case 'Home': this.focusAt(0); break;
    case 'End': this.focusAt(this.entries.length - 1); break;
    case 'ArrowRight':
      if (entry.sub) this.openSub(entry, true);
      else this.bar.step(1);
      break;
    case 'ArrowLeft':
      if (this.parent) {
        this.hide();
        this.opener.setAttribute('aria-expanded', 'false');
        this.opener.focus({ preventScroll: true });
      } else {
        this.bar.step(-1);
      }
      break;
    case 'Escape':
      if (this.parent) {
        this.hide();
        this.opener.setAttribute('aria-expanded', 'false');
        this.opener.focus({ preventScroll: true });
      } else {
        this.bar.close(true);
      }
      break;
    case 'Enter':
    case ' ':
      entry.choose();
      break;
    case 'Tab':
      this.bar.close();
      return;
    default: {
      const k = e.key.length === 1 ? e.key.toLowerCase() : null;
      // As on the bar, the key where a Russian layout has the letter counts.
      const hit = k && this.entries.findIndex((x) => x.key === k || x.key === kLatinToCyrillic[k]);
      if (hit >= 0) {
        this.entries[hit].el.focus({ preventScroll: true });
        this.entries[hit].choose();
      } else {
        return;
      }
    }
    }
    e.preventDefault();
  }
}

export class MenuBar {
  constructor(el) {
    this.el = el;
    this.el.setAttribute('role', 'menubar');
    this.tops = [];
    this.open = null;
    this.returnFocus = null;
    document.addEventListener('pointerdown', (e) => {
      if (this.open && !this.el.contains(e.target)) this.close();
    }, true);
    document.addEventListener('keydown', (e) => {
      if (document.querySelector('dialog:modal')) return;
      if (e.key === 'F10' && !e.ctrlKey && !e.altKey && !e.shiftKey) {
        e.preventDefault();
        if (this.open) this.close(true);
        else this.activate(0, false);
      } else if (e.altKey && !e.ctrlKey && !e.metaKey && e.key.length === 1) {
        const k = e.key.toLowerCase();
        const i = this.tops.findIndex((t) => t.key === k || t.key === kLatinToCyrillic[k]);
        if (i >= 0) {
          e.preventDefault();
          this.activate(i, true);
        }
      }
    });
  }

  // A menu of the bar, in the order they are made.
  menu(id, text) {
    const li = document.createElement('li');
    li.setAttribute('role', 'none');
    const button = document.createElement('button');
    button.type = 'button';
    button.id = id;
    button.className = 'menubar-item';
    button.setAttribute('role', 'menuitem');
    button.setAttribute('aria-haspopup', 'menu');
    button.setAttribute('aria-expanded', 'false');
    button.tabIndex = this.tops.length === 0 ? 0 : -1;
    const menu = new Menu(this, id, text);
    li.append(button, menu.el);
    this.el.append(li);
    const top = { button, menu, key: null };
    const title = textOf(text);
    const relabel = () => {
      button.textContent = plain(title());
      top.key = mnemonic(title());
    };
    relabel();
    onLanguageChange(relabel);
    this.tops.push(top);
    const i = this.tops.length - 1;
    button.addEventListener('click', () => {
      if (this.open === top) this.close();
      else this.activate(i, false);
    });
    button.addEventListener('mouseenter', () => {
      if (this.open && this.open !== top) this.activate(i, false);
    });
    button.addEventListener('keydown', (e) => {
      if (e.key === 'ArrowRight') this.focusTop(i + 1);
      else if (e.key === 'ArrowLeft') this.focusTop(i - 1);
      else if (e.key === 'ArrowDown' || e.key === 'Enter' || e.key === ' ') this.activate(i, true);
      else if (e.key === 'Escape') this.close(true);
      else return;
      e.preventDefault();
    });
    return menu;
  }

  focusTop(i) {
    const n = this.tops.length;
    const j = ((i % n) + n) % n;
    if (this.open) this.activate(j, true);
    else this.tops[j].button.focus({ preventScroll: true });
  }

  // Opens menu i; with `focusFirst` its first item takes the keyboard, else
  // the menu's title does.
  activate(i, focusFirst) {
    if (!this.open) {
      const a = document.activeElement;
      this.returnFocus = a instanceof HTMLElement && !this.el.contains(a) ? a : null;
    }
    if (this.open) this.hideOpen();
    const top = this.tops[i];
    this.open = top;
    top.menu.show();
    top.button.setAttribute('aria-expanded', 'true');
    if (focusFirst) top.menu.focusAt(0);
    else top.button.focus({ preventScroll: true });
  }

  step(d) {
    const i = this.tops.indexOf(this.open);
    if (i >= 0) this.activate((i + d + this.tops.length) % this.tops.length, true);
  }

  hideOpen() {
    if (!this.open) return;
    this.open.menu.hide();
    this.open.button.setAttribute('aria-expanded', 'false');
    this.open = null;
  }

  // Closes what is open; the keyboard goes back where it was before the bar
  // took it (always when `giveBack`; after a choice, unless the choice moved it).
  close(giveBack = false) {
    const wasOpen = this.open !== null;
    this.hideOpen();
    const back = this.returnFocus;
    this.returnFocus = null;
    const inBar = this.el.contains(document.activeElement);
    if ((giveBack || (wasOpen && inBar)) && back && back.isConnected) back.focus({ preventScroll: true });
    else if (inBar) document.getElementById('client')?.focus({ preventScroll: true });
  }
}

// Alt with the key where a Russian layout has the menu's letter.
const kLatinToCyrillic = {
  a: 'ф', b: 'и', c: 'с', d: 'в', e: 'у', f: 'а', g: 'п', h: 'р', i: 'ш', j: 'о', k: 'л', l: 'д', m: 'ь',
  n: 'т', o: 'щ', p: 'з', q: 'й', r: 'к', s: 'ы', t: 'е', u: 'г', v: 'м', w: 'ц', x: 'ч', y: 'н', z: 'я',
};
