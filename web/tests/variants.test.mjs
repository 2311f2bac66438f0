// Variants in the page, against the window's reader: opened through the file
// chooser and by a drop, saved as a download that the window's reader reads
// back, shared as a link and opened from it; the window's table of files
// that are not variants and links that are broken or hostile, each changing
// nothing with the window's words; reset; a variant that asks for a check.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { launch } from './browser.mjs';
import { referencePath, until, waitTicks } from './support.mjs';

const run = promisify(execFile);
let app;
let scratch;
before(async () => {
  app = await launch();
  scratch = mkdtempSync(join(tmpdir(), 'cm-variants-'));
});
after(async () => {
  await app?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// The file's keys and the components that hold them (docs/variant-format.md).
const kComponents = {
  duration: 'Edit5', dt: 'MaskEdit4', a1: 'MaskEdit1', k1: 'MaskEdit2', b1: 'MaskEdit3',
  fi0: 'MaskEdit5', a2: 'MaskEdit6', k2: 'MaskEdit7', b2: 'MaskEdit8', alpha: 'Edit2',
  beta: 'Edit3', gamma: 'Edit4', angle: 'Edit1', betaP: 'Edit6', gammaP: 'MaskEdit9',
};

// Every text differs from the start; the angle (read by nothing) holds what
// a text can hold: Cyrillic, quotes, a backslash, an emoji, a tab, the other
// decimal separator.
const kUnusual = {
  duration: '50', dt: '0,01', a1: '12', k1: ' 7', b1: '3 ', fi0: ' 6', a2: '99', k2: '0 ',
  b2: ' 8', alpha: '45', beta: ' 3', gamma: '2 ', angle: 'Угол 1.5 «ё» "q" \\ 😀\t}', betaP: '0,5', gammaP: '4 ',
};
const kTitle = 'Вариант №7 "кавычки" 😀';
const kNote = 'Найти скорость точки при t1 = 2 с.\nСтрока вторая: «ёлка», \\n не перевод, \t табуляция 🚲';

function variantJson(texts, extra = {}) {
  return JSON.stringify({ format: 'composite-motion-variant', version: 1, ...extra, fields: texts }, null, 2);
}

async function fieldTexts(page) {
  return page.evaluate((components) => Object.fromEntries(Object.entries(components)
    .map(([key, c]) => [key, window.compositeMotion.readText(c)])), kComponents);
}

// What the boxes show (a blank cell as '_').
async function shownTexts(page) {
  return page.evaluate((components) => Object.values(components)
    .map((c) => document.getElementById(c).value), kComponents);
}

async function reportText(page) {
  return page.evaluate(() => (document.getElementById('report').open ? document.getElementById('report-text').textContent : null));
}

async function closeReport(page) {
  await page.click('#report-ok');
  await until(page, () => !document.getElementById('report').open);
  // The dialog's close event, which tells the program, comes a task later.
  await page.evaluate(() => new Promise((r) => setTimeout(r, 0)));
}

async function menu(page, id) {
  await page.click('#menu-file');
  await page.click(`#${id}`);
}

// The variant read back by the window's reader from the bytes.
async function windowReads(bytes) {
  const file = join(scratch, `read-${Date.now()}-${Math.random()}.cmvariant`);
  writeFileSync(file, bytes);
  const { stdout } = await run(referencePath(), ['variant-read', file], { maxBuffer: 1 << 26 });
  return JSON.parse(stdout);
}

async function openThroughChooser(page, name, contents) {
  const chooser = page.waitForEvent('filechooser');
  await menu(page, 'menu-open-variant');
  await (await chooser).setFiles({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(contents) });
}

describe('opening', () => {
  test('through the file chooser: every text, the title and the note, as the window reads them', async () => {
    const page = await app.page();
    const json = variantJson(kUnusual, { title: kTitle, note: kNote });
    await openThroughChooser(page, 'задача.cmvariant', json);
    await until(page, () => document.getElementById('variant-note').open);
    assert.deepEqual(await fieldTexts(page), (await windowReads(json)).fields);
    assert.deepEqual(await fieldTexts(page), kUnusual);
    // The note: its title with the variant's, the text selectable, OK in view.
    assert.equal(await page.textContent('#variant-note-title'), `Вариант — ${kTitle}`);
    assert.equal(await page.textContent('#variant-note-text'), `${kTitle}\n\n${kNote}`);
    assert.equal(await reportText(page), null);
    // Not modal: the clock runs on while the note is open.
    await waitTicks(page, 5);
    await page.click('#variant-note-ok');
    await until(page, () => !document.getElementById('variant-note').open);
    // (The browser asks for an icon the site does not have.)
    assert.deepEqual(page.cmErrors.filter((e) => !/^Failed to load resource/.test(e)), []);
    await page.context().close();
  });

  test('a long note scrolls in a box that stays in the page, OK in view', async () => {
    const page = await app.page({ width: 822, height: 500 });
    const note = Array.from({ length: 200 }, (_, i) => `Строка задачи номер ${i + 1}. ${'слово '.repeat(i % 40)}`).join('\n');
    await openThroughChooser(page, 'long.cmvariant', variantJson(kUnusual, { note }));
    await until(page, () => document.getElementById('variant-note').open);
    const box = await page.evaluate(() => {
      const r = (id) => document.getElementById(id).getBoundingClientRect();
      const t = document.getElementById('variant-note-text');
      return { dialog: r('variant-note'), ok: r('variant-note-ok'), scrolls: t.scrollHeight > t.clientHeight,
        wide: t.scrollWidth > t.clientWidth + 1, vw: innerWidth, vh: innerHeight };
    });
    assert.ok(box.scrolls, 'the long note scrolls');
    assert.ok(!box.wide, 'the long lines wrap');
    assert.ok(box.ok.bottom <= box.vh && box.ok.top >= 0 && box.ok.right <= box.vw, JSON.stringify(box));
    assert.ok(box.dialog.bottom <= box.vh && box.dialog.right <= box.vw, JSON.stringify(box));
    // The text can be selected to be copied: a triple click takes a line.
    await page.click('#variant-note-text', { clickCount: 3, position: { x: 30, y: 10 } });
    assert.match(await page.evaluate(() => window.getSelection().toString()), /^Строка задачи номер 1\./);
    await page.context().close();
  });

  test('a file dropped on the scene or on a field opens, every field showing its text', async () => {
    const page = await app.page();
    for (const target of ['#scene', '#Edit1']) {
      const texts = { ...kUnusual, angle: `dropped on ${target}` };
      const drop = await page.evaluateHandle((json) => {
        const dt = new DataTransfer();
        dt.items.add(new File([json], 'dropped.cmvariant', { type: '' }));
        return dt;
      }, variantJson(texts));
      for (const type of ['dragenter', 'dragover', 'drop'])
        await page.dispatchEvent(target, type, { dataTransfer: drop });
      await until(page, (angle) => window.compositeMotion.readText('Edit1') === angle, texts.angle);
      assert.deepEqual(await fieldTexts(page), texts);
      assert.equal(await page.inputValue('#Edit1'), texts.angle);
    }
    assert.equal(await reportText(page), null);
    await page.context().close();
  });
});

describe('what does not open changes nothing', () => {
  test('the window\'s table of invalid files: each gives the window\'s report, once, and changes nothing', async () => {
    const { stdout } = await run(referencePath(), ['variant-invalid', 'bad.cmvariant'], { maxBuffer: 1 << 26 });
    const rows = stdout.split('\n').filter((l) => l).map((l) => JSON.parse(l));
    assert.ok(rows.length >= 20, `${rows.length} rows`);
    const page = await app.page();
    await openThroughChooser(page, 'known.cmvariant', variantJson(kUnusual, { title: 'Известный' }));
    await until(page, () => document.getElementById('variant-note').open);
    await page.click('#variant-note-ok');
    for (const row of rows) {
      await page.setInputFiles('#variant-file', { name: 'bad.cmvariant', mimeType: 'application/octet-stream', buffer: Buffer.from(row.bytes, 'base64') });
      const shown = await until(page, () => document.getElementById('report').open && document.getElementById('report-text').textContent);
      assert.equal(shown, row.report, row.title);
      assert.ok(shown.includes(row.fault), row.title);
      await closeReport(page);
      assert.deepEqual(await fieldTexts(page), kUnusual, row.title);
      assert.equal(await page.inputValue('#Edit1'), kUnusual.angle, row.title);
      assert.equal(await page.evaluate(() => document.getElementById('variant-note').open), false, row.title);
      // Reported once: nothing more comes.
      await waitTicks(page, 2);
      assert.equal(await reportText(page), null, row.title);
    }
    // The title kept is the one that opened: a save offers it.
    await page.keyboard.press('Control+s');
    assert.equal(await page.inputValue('#variant-title'), 'Известный');
    await page.context().close();
  });

  // A link's fragment, and the report the page gives it: the link's own
  // faults in the page's words, a variant that does not read in the
  // window's words for the same bytes.
  const b64 = (text) => Buffer.from(text).toString('base64url');
  const good = b64(JSON.stringify({ format: 'composite-motion-variant', version: 1, fields: kUnusual }));
  const links = [
    ['not a variant at all', 'top', 'в адресе после «#» нет варианта: ссылка на вариант начинается с «#cmv1.»'],
    ['no version', 'cmv.abc', 'в адресе после «#» нет варианта: ссылка на вариант начинается с «#cmv1.»'],
    ['a later version', `cmv2.${good}`, 'ссылка записана в версии 2, а программа читает версию 1'],
    ['a character off the alphabet', `cmv1.${good.slice(0, 10)}+${good.slice(10)}`, 'знак «+» на месте 17 — не из тех, которыми пишется ссылка: A–Z, a–z, 0–9, «-» и «_»'],
    ['padding', `cmv1.${Buffer.from('{}').toString('base64')}`, 'знак «=» на месте 10 — не из тех, которыми пишется ссылка: A–Z, a–z, 0–9, «-» и «_»'],
    ['a percent escape', `cmv1.${good.slice(0, 4)}%22`, 'знак «%» на месте 11 — не из тех, которыми пишется ссылка: A–Z, a–z, 0–9, «-» и «_»'],
    ['cut inside a byte', `cmv1.${good.slice(0, 4 * 20 + 1)}`, 'ссылка оборвана: её последний знак не составляет байта'],
    ['huge', `cmv1.${'A'.repeat(70000)}`, `ссылка длиннее 65536 знаков: в ней ${70000 + 5}`],
  ];
  // Links whose bytes the window's reader refuses: the report quotes its words.
  const refused = [
    ['truncated', `cmv1.${good.slice(0, 120)}`],
    ['JSON that is not a variant', `cmv1.${b64('{"name": "package"}')}`],
    ['a missing field', `cmv1.${b64(JSON.stringify({ format: 'composite-motion-variant', version: 1, fields: { ...kUnusual, gammaP: undefined } }))}`],
    ['three in two cells', `cmv1.${b64(JSON.stringify({ format: 'composite-motion-variant', version: 1, fields: { ...kUnusual, k2: '123' } }))}`],
    ['not UTF-8', `cmv1.${Buffer.from([0x7b, 0x22, 0xff, 0xfe, 0x22]).toString('base64url')}`],
    ['empty', 'cmv1.'],
    ['deep nesting', `cmv1.${b64('['.repeat(5000))}`],
  ];

  test('broken and hostile links: each reported, nothing changed', async () => {
    const page = await app.page();
    await openThroughChooser(page, 'known.cmvariant', variantJson(kUnusual));
    await until(page, (a) => window.compositeMotion.readText('Edit1') === a, kUnusual.angle);
    const cases = links.map(([title, fragment, fault]) => ({ title, fragment, report: `Вариант из ссылки не открыт: ${fault}.` }));
    for (const [title, fragment] of refused) {
      const payload = Buffer.from(fragment.slice(5), 'base64url');
      const { fault } = await windowReads(payload);
      assert.ok(fault, title);
      cases.push({ title, fragment, report: `Вариант из ссылки не открыт: ${fault}.` });
    }
    for (const { title, fragment, report } of cases) {
      await page.evaluate((f) => { window.location.hash = f; }, fragment);
      const shown = await until(page, () => document.getElementById('report').open && document.getElementById('report-text').textContent)
        .catch(async (e) => { throw new Error(`${title}: ${e.message} ${JSON.stringify(await page.evaluate(() => [location.hash.slice(0, 40), document.getElementById('report').open, document.getElementById('report-text').textContent]))}`); });
      assert.equal(shown, report, title);
      await closeReport(page);
      assert.deepEqual(await fieldTexts(page), kUnusual, title);
    }
    await page.context().close();
  });

  test('a broken link the page opens with is reported at the start', async () => {
    const fresh = await app.page();
    const start = await fieldTexts(fresh);
    await fresh.context().close();
    const context = await app.browser.newContext({ locale: 'ru-RU' });
    const page = await context.newPage();
    await page.goto(`${app.url}#cmv2.${good}`);
    await page.waitForSelector('#client[data-ready="true"]');
    const shown = await until(page, () => document.getElementById('report').open && document.getElementById('report-text').textContent);
    assert.equal(shown, 'Вариант из ссылки не открыт: ссылка записана в версии 2, а программа читает версию 1.');
    await closeReport(page);
    assert.deepEqual(await fieldTexts(page), start);
    await context.close();
  });
});

describe('saving, sharing and reset', () => {
  test('a save is a download the window reads back: every text, the title and the note', async () => {
    const page = await app.page();
    await openThroughChooser(page, 'задача.cmvariant', variantJson(kUnusual));
    await until(page, (a) => window.compositeMotion.readText('Edit1') === a, kUnusual.angle);
    await page.keyboard.press('Control+s');
    await until(page, () => document.getElementById('variant-details').open);
    await page.fill('#variant-title', kTitle);
    await page.click('#variant-note-input');
    // Typed with keys, Enter a new line within the note.
    const [first, ...rest] = kNote.split('\n');
    await page.keyboard.insertText(first);
    for (const line of rest) {
      await page.keyboard.press('Enter');
      await page.keyboard.insertText(line);
    }
    assert.ok(await page.evaluate(() => document.getElementById('variant-details').open), 'Enter in the note does not close the dialog');
    const download = page.waitForEvent('download');
    await page.click('#variant-save');
    const saved = await download;
    assert.equal(saved.suggestedFilename(), 'задача.cmvariant');
    const bytes = readFileSync(await saved.path());
    const read = await windowReads(bytes);
    assert.deepEqual(read.fields, kUnusual);
    assert.equal(read.title, kTitle);
    assert.equal(read.note, kNote);
    // And the page reads its own file as it wrote it.
    await menu(page, 'menu-reset-variant');
    await openThroughChooser(page, 'again.cmvariant', bytes);
    await until(page, () => document.getElementById('variant-note').open);
    assert.deepEqual(await fieldTexts(page), kUnusual);
    assert.equal(await page.textContent('#variant-note-text'), `${kTitle}\n\n${kNote}`);
    await page.context().close();
  });

  test('a shared link carries every text, the title and the note to another page', async () => {
    const page = await app.page();
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await openThroughChooser(page, 'задача.cmvariant', variantJson(kUnusual, { title: kTitle, note: kNote }));
    await until(page, () => document.getElementById('variant-note').open);
    await page.click('#variant-note-ok');
    await menu(page, 'menu-share-variant');
    await until(page, () => document.getElementById('variant-share').open);
    const link = await page.inputValue('#variant-share-link');
    assert.equal(link, await page.evaluate(() => window.location.href));
    assert.match(link, /#cmv1\.[A-Za-z0-9_-]+$/);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    // Shown selected, to be copied by hand.
    assert.deepEqual(await page.evaluate(() => {
      const i = document.getElementById('variant-share-link');
      return [document.activeElement === i, i.selectionStart, i.selectionEnd === i.value.length];
    }), [true, 0, true]);
    await page.click('#variant-share-ok');
    // The link's bytes are a file the window reads as the same variant.
    const read = await windowReads(Buffer.from(link.split('#cmv1.')[1], 'base64url'));
    assert.deepEqual(read.fields, kUnusual);
    assert.equal(read.title, kTitle);
    assert.equal(read.note, kNote);

    const other = await app.browser.newContext({ locale: 'ru-RU' });
    const opened = await other.newPage();
    await opened.goto(link);
    await opened.waitForSelector('#client[data-ready="true"]');
    await until(opened, () => document.getElementById('variant-note').open);
    assert.deepEqual(await fieldTexts(opened), kUnusual);
    assert.equal(await opened.textContent('#variant-note-text'), `${kTitle}\n\n${kNote}`);
    assert.equal(await reportText(opened), null);
    await other.close();
    await page.context().close();
  });

  test('a variant too large for a link is refused with the bound, and the address stays', async () => {
    const page = await app.page();
    const texts = { ...kUnusual, angle: 'я'.repeat(30000) };
    await openThroughChooser(page, 'big.cmvariant', variantJson(texts));
    await until(page, (n) => window.compositeMotion.readText('Edit1').length === n, 30000);
    await menu(page, 'menu-share-variant');
    const shown = await until(page, () => document.getElementById('report').open && document.getElementById('report-text').textContent);
    assert.match(shown, /^Ссылка не создана: вариант не умещается в ссылку: в ней было бы \d+ знаков, а ссылка вмещает не больше 65536; сохраните его в файл\.$/);
    assert.equal(await page.evaluate(() => window.location.hash), '');
    await page.context().close();
  });

  test('reset brings back the start texts and forgets the title', async () => {
    const page = await app.page();
    const start = await fieldTexts(page);
    const startShown = await shownTexts(page);
    await openThroughChooser(page, 'задача.cmvariant', variantJson(kUnusual, { title: kTitle }));
    await until(page, (a) => window.compositeMotion.readText('Edit1') === a, kUnusual.angle);
    await menu(page, 'menu-reset-variant');
    assert.deepEqual(await fieldTexts(page), start);
    assert.deepEqual(await shownTexts(page), startShown);
    await page.keyboard.press('Control+s');
    assert.equal(await page.inputValue('#variant-title'), '');
    await page.context().close();
  });
});

describe('a variant that asks for a check', () => {
  test('opens paused at its moment and asks for the check', async () => {
    const page = await app.page();
    await page.evaluate(() => {
      window.checksAsked = [];
      window.addEventListener('cm-check-asked', (e) => window.checksAsked.push(e.detail));
    });
    const json = variantJson(kUnusual, { check: { t1: '2,5', values: ['v.mod', 'a.x'] } });
    // Ctrl+O, as the window's shortcut.
    const chooser = page.waitForEvent('filechooser');
    await page.click('#Button2');
    await page.keyboard.press('Control+o');
    await (await chooser).setFiles({ name: 'check.cmvariant', mimeType: 'application/octet-stream', buffer: Buffer.from(json) });
    await until(page, () => window.checksAsked.length > 0);
    assert.deepEqual(await page.evaluate(() => window.checksAsked), [{ moment: '2,5', keys: ['v.mod', 'a.x'] }]);
    assert.equal(await page.textContent('#Button1'), 'Запустить');
    // The time label as the window writes 2,5 s.
    assert.equal(await page.textContent('#Label8'), ' 2,50');
    // Paused: the moment stays.
    await waitTicks(page, 0);
    await new Promise((r) => setTimeout(r, 200));
    // The time label as the window writes 2,5 s.
    assert.equal(await page.textContent('#Label8'), ' 2,50');
    assert.deepEqual(await fieldTexts(page), kUnusual);
    // A save keeps the check the variant asks for. The check, open now,
    // keeps the keys while it has them, as a window of its own would: it is
    // closed first.
    if (await page.evaluate(() => document.activeElement?.closest('dialog') !== null)) await page.keyboard.press('Escape');
    await page.keyboard.press('Control+s');
    const download = page.waitForEvent('download');
    await page.click('#variant-save');
    const read = await windowReads(readFileSync(await (await download).path()));
    assert.deepEqual(read.check, { t1: '2,5', values: ['v.mod', 'a.x'] });
    assert.deepEqual(read.fields, kUnusual);

    const far = variantJson(kUnusual, { check: { t1: '-1' } });
    await openThroughChooser(page, 'far.cmvariant', far);
    const shown = await until(page, () => document.getElementById('report').open && document.getElementById('report-text').textContent);
    assert.equal(shown, 'Момент времени должен быть конечным неотрицательным числом секунд: «-1».');
    await closeReport(page);
    // The time label as the window writes 2,5 s.
    assert.equal(await page.textContent('#Label8'), ' 2,50');
    assert.equal((await page.evaluate(() => window.checksAsked)).length, 2);
    await page.context().close();
  });

  test('the menu\'s check asks what the variant now open asks, and any value once one without a check opens', async () => {
    const page = await app.page();
    const shownKeys = () => page.$$eval('#check-table tbody tr:not([hidden])', (rows) => rows.map((r) => r.dataset.key));
    const fromMenu = async () => {
      if (await page.evaluate(() => document.getElementById('check')?.open)) {
        await page.focus('#check-table input');
        await page.keyboard.press('Escape');
      }
      await page.click('#menu-analysis');
      await page.click('#analysis-check');
      return shownKeys();
    };
    await openThroughChooser(page, 'check.cmvariant', variantJson(kUnusual, { check: { t1: '1', values: ['v.mod', 'a.x'] } }));
    await until(page, () => document.getElementById('check')?.open);
    assert.deepEqual(await fromMenu(), ['v.mod', 'a.x']);
    await openThroughChooser(page, 'plain.cmvariant', variantJson(kUnusual));
    assert.equal((await fromMenu()).length, 36);
    await page.context().close();
  });
});
