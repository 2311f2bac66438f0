// The page in both languages: the texts read from the window's translation
// files as the window's catalogue holds them, every caption, menu and name in
// English under an English browser equal to the window's, the separator of
// the language, the switch in the help menu (at once, remembered, the typed
// texts kept), the reports in English as the window words them, and the
// remembered state passed over when it is damaged or foreign.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { kMenuBarHeight, launch, repoRoot, siteDir } from './browser.mjs';
import { referencePath, until, waitTicks } from './support.mjs';
import { catalogueOf, readTs } from '../tools/gen_texts.mjs';

const run = promisify(execFile);
const { translate } = await import(join(siteDir, 'texts.mjs'));
const { catalogues } = await import(join(siteDir, 'catalogue.mjs'));
const { layout } = await import(join(siteDir, 'layout.mjs'));
const lrelease = ['/usr/lib/qt6/bin/lrelease', '/usr/bin/lrelease'].find((p) => { try { readFileSync(p); return true; } catch { return false; } });
// The window's own catalogue, released from translations/ by the native build.
const windowQm = resolve(dirname(referencePath()), '../translations/composite-motion_en.qm');

// What the window's translate() gives each [context, source, comment, n]
// with the catalogue `qm` installed ('-': none).
async function windowTexts(qm, queries) {
  const child = spawn(referencePath(), ['texts', qm]);
  const out = [];
  child.stdout.on('data', (d) => out.push(d));
  const done = new Promise((ok, fail) => child.on('close', (code) => (code === 0 ? ok() : fail(new Error(`texts exited ${code}`)))));
  child.stdin.end(queries.map(([c, s, k = '', n = -1]) => `${c}\0${s}\0${k}\0${n}\0`).join(''));
  await done;
  const parts = Buffer.concat(out).toString('utf8').split('\0');
  parts.pop();
  return parts;
}

const plain = (t) => t.replace(/&(.)/g, '$1');

// Every tr(context, source) of the page's script whose both texts are written
// out, with the file it is in.
function scriptTexts() {
  const unquote = (s) => s.replace(/\\(.)/g, (_, c) => ({ n: '\n', t: '\t' }[c] ?? c));
  const call = /\b(?:tr|trNoop)\(\s*(['"])((?:(?!\1)[^\\]|\\.)*)\1\s*,\s*(['"])((?:(?!\3)[^\\]|\\.)*)\3/g;
  const found = [];
  const dir = join(repoRoot, 'web/page');
  // A context may be named once in its file, `const S = 'cm::StudyTools';`,
  // and given to tr by that name.
  const named = /\bconst\s+([A-Za-z_$][\w$]*)\s*=\s*(['"])((?:(?!\2)[^\\]|\\.)*)\2\s*;/g;
  const byName = /\b(?:tr|trNoop)\(\s*([A-Za-z_$][\w$]*)\s*,\s*(['"])((?:(?!\2)[^\\]|\\.)*)\2/g;
  for (const file of readdirSync(dir).filter((f) => f.endsWith('.mjs'))) {
    const text = readFileSync(join(dir, file), 'utf8');
    for (const m of text.matchAll(call)) found.push({ file, context: unquote(m[2]), source: unquote(m[4]) });
    const contexts = new Map([...text.matchAll(named)].map((m) => [m[1], unquote(m[3])]));
    for (const m of text.matchAll(byName)) {
      if (contexts.has(m[1])) found.push({ file, context: contexts.get(m[1]), source: unquote(m[3]) });
    }
  }
  return found;
}

describe('the texts as the window\'s catalogue holds them', () => {
  // One file with what a translator's tool writes: every kind of entry the
  // window's release step keeps or leaves out.
  const fixture = `<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>A</name>
    <message><source>Готово</source><translation>Done</translation></message>
    <message><source>Начато</source><translation type="unfinished">Begun</translation></message>
    <message><source>Пусто</source><translation type="unfinished"></translation></message>
    <message><source>Ушло</source><translation type="vanished">Gone</translation></message>
    <message><source>Старое</source><translation type="obsolete">Old</translation></message>
    <message><source>&amp;Файл &lt;1&gt; &quot;к&quot; &apos;м&apos; &#x2026;&#8230;</source><translation>&amp;File &lt;1&gt; “c” 'm' &#x2026;…</translation></message>
    <message><source>Две
  строки</source><translation>Two
  lines</translation></message>
    <message><source>Ключ</source><translation>Key</translation></message>
    <message><source>Ключ</source><comment>замок</comment><translation>Lock key</translation></message>
    <message><source>Только с пометкой</source><comment>п</comment><translation>Only marked</translation></message>
    <message><source>Две пометки</source><comment>один</comment><translation>Two marks, one</translation></message>
    <message><source>Две пометки</source><comment>два</comment><translation>Two marks, two</translation></message>
    <message><source>Ключ</source><comment>ушедший</comment><translation type="vanished">Gone key</translation></message>
    <message><source>Порядок</source><comment>к</comment><translation>Order, marked</translation></message>
    <message><source>Порядок</source><translation>Order</translation></message>
    <message numerus="yes"><source>%n файлов</source><translation><numerusform>%n file</numerusform><numerusform>%n files</numerusform></translation></message>
    <message><source>Так же</source><translation>Так же</translation></message>
    <message><source>constructor</source><translation>builder</translation></message>
    <message><source>В скобках</source><translation><![CDATA[In <brackets> & out]]></translation></message>
    <message><location filename="x.cpp" line="3"/><source>С местом</source><extracomment>для переводчика</extracomment><translation>With a place 𝑣</translation></message>
</context>
<context>
    <name>B</name>
    <message><source>Ключ</source><translation>Key in B</translation></message>
</context>
</TS>
`;
  const queries = [
    ['A', 'Готово'], ['A', 'Начато'], ['A', 'Пусто'], ['A', 'Ушло'], ['A', 'Старое'],
    ['A', '&Файл <1> "к" \'м\' ……'], ['A', 'Две\n  строки'],
    ['A', 'Ключ'], ['A', 'Ключ', 'замок'], ['A', 'Ключ', 'другая'], ['B', 'Ключ'], ['C', 'Ключ'],
    ['A', 'Только с пометкой'], ['A', 'Только с пометкой', 'п'], ['A', 'Только с пометкой', 'иная'],
    ['A', 'Две пометки'], ['A', 'Две пометки', 'один'], ['A', 'Две пометки', 'два'], ['A', 'Две пометки', 'три'],
    ['A', 'Ключ', 'ушедший'], ['A', 'Порядок'], ['A', 'Порядок', 'к'], ['A', 'Порядок', 'иной'],
    ['A', '%n файлов', '', 0], ['A', '%n файлов', '', 1], ['A', '%n файлов', '', 2], ['A', '%n файлов', '', 21],
    ['A', 'Нет такого %n', '', 5],
    ['A', 'Так же'], ['A', 'constructor'], ['A', 'В скобках'], ['A', 'toString'], ['A', '__proto__'], ['A', 'С местом'],
  ];

  test('each lookup gives what the window gives with the released catalogue', async (t) => {
    if (!lrelease) t.skip('lrelease is not installed');
    const dir = mkdtempSync(join(tmpdir(), 'cm-ts-'));
    try {
      writeFileSync(join(dir, 'f.ts'), fixture);
      await run(lrelease, [join(dir, 'f.ts'), '-qm', join(dir, 'f.qm')]);
      const want = await windowTexts(join(dir, 'f.qm'), queries);
      const { language, messages } = readTs(fixture, 'f.ts');
      assert.equal(language, 'en');
      const catalogue = catalogueOf(messages);
      const got = queries.map(([c, s, k = '', n = -1]) => translate(catalogue, language, c, s, k, n));
      for (let i = 0; i < queries.length; ++i) assert.equal(got[i], want[i], `lookup ${JSON.stringify(queries[i])}`);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  test('every text of the program\'s translations reads as the window\'s catalogue gives it', async () => {
    const dir = join(repoRoot, 'translations');
    for (const file of readdirSync(dir).filter((f) => f.endsWith('.ts'))) {
      const { language, messages } = readTs(readFileSync(join(dir, file), 'utf8'), file);
      assert.equal(language, 'en', file);
      const queries = messages.map((m) => [m.context, m.source, m.comment, m.numerus ? 2 : -1]);
      const want = await windowTexts(windowQm, queries);
      // The site's own catalogue, as the page reads it.
      const got = queries.map(([c, src, k, n]) => translate(catalogues[language], language, c, src, k, n));
      assert.ok(queries.length > 300, `${file}: ${queries.length} texts`);
      for (let i = 0; i < queries.length; ++i) assert.equal(got[i], want[i], `${file}: ${queries[i][0]} "${queries[i][1]}"`);
    }
  });

  test('a file the reader cannot take whole stops the build', () => {
    const wrap = (body) => `<?xml version="1.0"?><TS version="2.1" language="en_US"><context><name>A</name>${body}</context></TS>`;
    const cases = [
      ['not well-formed', wrap('<message><source>a</source><translation>b</message>')],
      ['an unknown entity', wrap('<message><source>a</source><translation>&nbsp;</translation></message>')],
      ['a byte element', wrap('<message><source>a<byte value="x7"/></source><translation>b</translation></message>')],
      ['length variants', wrap('<message><source>a</source><translation variants="yes"><lengthvariant>b</lengthvariant></translation></message>')],
      ['a message with no source', wrap('<message><translation>b</translation></message>')],
      ['no language', '<?xml version="1.0"?><TS version="2.1"><context><name>A</name></context></TS>'],
      ['text after the end', `${wrap('')}<TS/>`],
    ];
    for (const [name, xml] of cases) assert.throws(() => readTs(xml, name), Error, name);
  });

  test('every text the page asks for has its English, and the page\'s own are gathered with the window\'s', () => {
    const texts = scriptTexts();
    assert.ok(texts.length >= 8, 'the script\'s texts were found');
    const listed = readFileSync(join(repoRoot, 'web/src/page_texts.h'), 'utf8');
    for (const { file, context, source } of texts) {
      assert.ok(Object.hasOwn(catalogues.en?.[context] ?? {}, source), `${file}: "${source}" of ${context} has no English in translations/`);
      if (context === 'cm::Page')
        assert.ok(listed.includes(`QT_TRANSLATE_NOOP("cm::Page", ${JSON.stringify(source)})`), `${file}: "${source}" is not listed in web/src/page_texts.h`);
    }
  });
});

// The page with a browser context of its own: `init` runs before the page's
// scripts (to fill or break the storage).
let app;
before(async () => { app = await launch(); });
after(async () => { await app?.close(); });

async function openPage({ locale = 'ru-RU', init = null, context = null } = {}) {
  const ctx = context ?? await app.browser.newContext({ viewport: { width: 822, height: 739 + kMenuBarHeight }, locale, deviceScaleFactor: 1 });
  if (init) await ctx.addInitScript(init.fn, init.arg);
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (msg) => { if (msg.type() === 'error') errors.push(msg.text()); });
  await page.goto(app.url);
  await page.waitForSelector('#client[data-ready="true"]');
  page.cmErrors = errors;
  return page;
}

// Every caption of the layout, the menus' texts by element, and the page's
// own names, as shown.
function shownTexts(page) {
  return page.evaluate((names) => ({
    captions: Object.fromEntries(names.map((n) => {
      const el = document.getElementById(n);
      return [n, (el.querySelector(':scope > .caption') ?? el).textContent];
    })),
    menus: Object.fromEntries([...document.querySelectorAll('#menubar button')].map((b) => [b.id, (b.querySelector('.menu-text') ?? b).textContent])),
    names: {
      menubar: document.getElementById('menubar').getAttribute('aria-label'),
      scene: document.getElementById('scene').getAttribute('aria-label'),
      menus: [...document.querySelectorAll('#menubar > li > [role=menu]')].map((m) => m.getAttribute('aria-label')),
    },
    lang: document.documentElement.lang,
    title: document.title,
  }), captionSources.map((c) => c.name));
}

// The readouts the program writes on every tick are no captions.
const captionSources = layout.components.filter((c) => ['GroupBox', 'Label', 'Button'].includes(c.kind) &&
  !['Label8', 'Label15', 'Label16', 'Label19'].includes(c.name));
const fieldValues = (page) => page.evaluate(() => Object.fromEntries([...document.querySelectorAll('input.field')].map((i) => [i.id, i.value])));

async function chooseLanguage(page, id) {
  const open = await page.evaluate(() => document.getElementById('report').open && document.getElementById('report-text').textContent);
  assert.equal(open, false, 'a report is open before the switch');
  await page.click('#menu-help');
  await page.click('#menu-language');
  await page.click(`#${id}`);
}

describe('both languages', () => {
  let windowEnglish;
  before(async () => {
    const sources = captionSources.map((c) => ['cm::TForm1', c.text]);
    const script = scriptTexts().map((t) => [t.context, t.source]);
    const all = [...sources, ...script, ['cm::TForm1', 'Запустить']];
    const en = await windowTexts(windowQm, all);
    windowEnglish = new Map(all.map(([c, s], i) => [`${c}\u0004${s}`, en[i]]));
  });
  const english = (c, s) => windowEnglish.get(`${c}\u0004${s}`);

  test('under an English browser every text is the window\'s English, numbers take a point', async () => {
    const ru = await openPage({ locale: 'ru-RU' });
    const en = await openPage({ locale: 'en-US' });
    const [shownRu, shownEn] = [await shownTexts(ru), await shownTexts(en)];
    for (const c of captionSources) {
      // The running clock's button says what it would do: stop.
      const source = c.name === 'Button1' ? 'Остановить' : c.text;
      assert.equal(shownRu.captions[c.name], source, `${c.name} in Russian`);
      assert.equal(shownEn.captions[c.name], english('cm::TForm1', source), `${c.name} in English`);
    }
    assert.notEqual(shownEn.captions.GroupBox1, shownRu.captions.GroupBox1);
    // Each menu's text is a text of the script, in Russian under Russian and
    // in the window's English under English.
    const script = scriptTexts();
    assert.deepEqual(Object.keys(shownEn.menus), Object.keys(shownRu.menus));
    assert.ok(Object.keys(shownEn.menus).length >= 5);
    for (const [id, text] of Object.entries(shownRu.menus)) {
      // A number (the vector scale's ×0,25) is no text to translate, as in
      // the window: it is written with the language's separator.
      if (!/\p{L}/u.test(text)) {
        assert.equal(shownEn.menus[id], text.replaceAll(',', '.'), `menu entry ${id}`);
        continue;
      }
      const from = script.filter((t) => plain(t.source) === text && plain(english(t.context, t.source)) === shownEn.menus[id]);
      assert.ok(from.length > 0, `menu entry ${id}: "${text}" / "${shownEn.menus[id]}" is no text of the script with its English`);
    }
    assert.deepEqual(['File', 'View', 'Time', 'Analysis', 'Help'].map((t) => Object.values(shownEn.menus).includes(t)), [true, true, true, true, true]);
    assert.deepEqual(shownEn.names.menus.slice(0, 5), ['File', 'View', 'Time', 'Analysis', 'Help']);
    assert.deepEqual([shownEn.names.menubar, shownEn.names.scene, shownEn.lang], ['Menu', 'Scene', 'en']);
    assert.deepEqual([shownRu.names.menubar, shownRu.names.scene, shownRu.lang], ['Меню', 'Сцена', 'ru']);
    // The window's title is its form's name in every language.
    assert.deepEqual([shownRu.title, shownEn.title], ['Form1', 'Form1']);
    // The separator: the step and beta written with it, and read.
    assert.deepEqual(await en.evaluate(() => [window.compositeMotion.separator(), window.compositeMotion.readValue('MaskEdit4')]), ['.', 0.025]);
    assert.deepEqual(await ru.evaluate(() => [window.compositeMotion.separator(), window.compositeMotion.readValue('MaskEdit4')]), [',', 0.025]);
    assert.equal((await fieldValues(en)).MaskEdit4, '0.025');
    assert.equal((await fieldValues(ru)).MaskEdit4, '0,025');
    // Paused, the button offers to start, in the language shown.
    await en.click('#Button1');
    assert.equal(await en.textContent('#Button1'), english('cm::TForm1', 'Запустить'));
    await waitTicks(ru, 2);
    assert.deepEqual([...ru.cmErrors, ...en.cmErrors], []);
    await ru.context().close();
    await en.context().close();
  });

  test('the interface is English only when the browser\'s first language is', async () => {
    for (const [locale, lang, separator] of [['en-GB', 'en', '.'], ['de-DE', 'ru', ','], ['uk-UA', 'ru', ','], ['en', 'en', '.']]) {
      const page = await openPage({ locale });
      const shown = await shownTexts(page);
      assert.equal(shown.lang, lang, locale);
      assert.equal(shown.captions.GroupBox1, lang === 'en' ? 'Time' : 'Время', locale);
      assert.equal(await page.evaluate(() => window.compositeMotion.separator()), separator, locale);
      await page.context().close();
    }
  });

  test('the switch relabels at once, keeps what was typed and the run, and is remembered', async () => {
    const page = await openPage({ locale: 'ru-RU' });
    // Typed: a plain field and a two-cell box.
    await page.focus('#Edit5');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('150');
    await page.focus('#MaskEdit1');
    await page.keyboard.press('Home');
    await page.keyboard.type('7');
    await page.focus('#client');
    const typed = await fieldValues(page);
    assert.equal(typed.Edit5, '150');
    // The run's view: turned and zoomed by the pointer and the wheel.
    const scene = await page.locator('#scene').boundingBox();
    await page.mouse.move(scene.x + 100, scene.y + 300);
    await page.mouse.down();
    await page.mouse.move(scene.x + 160, scene.y + 260, { steps: 4 });
    await page.mouse.up();
    await page.mouse.wheel(0, -240);
    const camera = await until(page, () => {
      const c = window.compositeMotion.camera();
      return c.zoom !== 1 ? c : null;
    });
    await chooseLanguage(page, 'language-en');
    const shown = await shownTexts(page);
    assert.equal(shown.lang, 'en');
    for (const c of captionSources.filter((x) => x.name !== 'Button1'))
      assert.equal(shown.captions[c.name], english('cm::TForm1', c.text), c.name);
    assert.equal(shown.menus['menu-help'], 'Help');
    // The texts stay as typed; the separator is now the point, so the step
    // typed with a comma no longer reads and is reported, as in the window
    // when its locale changes.
    assert.deepEqual(await fieldValues(page), typed);
    assert.equal(await page.evaluate(() => window.compositeMotion.separator()), '.');
    await until(page, () => document.getElementById('report').open);
    assert.equal(await page.textContent('#report-text'), '\'0,025\' is not a valid floating point value.');
    // The run's state is the program's, untouched by the switch.
    assert.deepEqual(await page.evaluate(() => window.compositeMotion.camera()), camera);
    await page.click('#report-ok');

    // Remembered: the next visit is in English, its texts written with a point.
    await page.reload();
    await page.waitForSelector('#client[data-ready="true"]');
    assert.equal((await shownTexts(page)).captions.GroupBox1, 'Time');
    assert.equal((await fieldValues(page)).MaskEdit4, '0.025');
    await waitTicks(page, 2);
    assert.equal(await page.evaluate(() => document.getElementById('report').open), false);
    // Marked in the menu; back to the browser's language, and that too remembered.
    await page.click('#menu-help');
    await page.click('#menu-language');
    assert.equal(await page.getAttribute('#language-en', 'aria-checked'), 'true');
    assert.equal(await page.getAttribute('#language-browser', 'aria-checked'), 'false');
    await page.click('#language-browser');
    assert.equal((await shownTexts(page)).captions.GroupBox1, 'Время');
    assert.equal(await page.evaluate(() => localStorage.getItem('composite-motion.language')), null);
    await page.reload();
    await page.waitForSelector('#client[data-ready="true"]');
    assert.equal((await shownTexts(page)).lang, 'ru');
    assert.deepEqual(page.cmErrors, []);
    await page.context().close();
  });

  test('a law that does not read is reported as the window reports it, in either language', async () => {
    const laws = ['  ', 't'.repeat(1001), `${'('.repeat(65)}t`, 't#1', 'sin(x)', '1e99999*t', '1.5', '*t', 't+',
      't t', '(t t)', 'sin t', '(t', 't)', '%1+"<b>"'];
    const reports = async (qm) => {
      const { stdout } = await run(referencePath(), ['law-report', qm, ',', ...laws], { maxBuffer: 1 << 24 });
      return stdout.split('\0').slice(0, laws.length);
    };
    const [windowRu, windowEn] = [await reports('-'), await reports(windowQm)];
    assert.ok(windowEn.every((r) => r.startsWith('Law of the relative motion: ')));
    const page = await openPage({ locale: 'ru-RU' });
    const pageReports = () => page.evaluate((ls) => ls.map((l) => window.compositeMotion.lawReport(l)), laws);
    assert.deepEqual(await pageReports(), windowRu);
    await chooseLanguage(page, 'language-en');
    // Under English the separator is the point: a law with a comma is the
    // one that does not read there; the rest are worded as the window's.
    const en = await pageReports();
    for (let i = 0; i < laws.length; ++i) {
      if (laws[i] === '1.5') continue;
      assert.equal(en[i], windowEn[i], `law ${JSON.stringify(laws[i])}`);
    }
    assert.equal(await page.evaluate(() => window.compositeMotion.lawReport('1,5')),
      'Law of the relative motion: the decimal separator is “.”, not “,”, position 2.');
    await page.context().close();
  });
});

describe('remembered state', () => {
  // Every key the page's modules remember, from their calls to load().
  const keys = [...new Set(readdirSync(join(repoRoot, 'web/page')).filter((f) => f.endsWith('.mjs'))
    .flatMap((f) => [...readFileSync(join(repoRoot, 'web/page', f), 'utf8').matchAll(/\bload\(\s*['"]([^'"]+)['"]/g)].map((m) => m[1])))];

  test('a damaged or foreign entry under every key is passed over', async () => {
    assert.ok(keys.includes('language'));
    const damaged = ['not json', '{"a":', '', '"de"', '"EN"', '42', 'null', 'true', '[]', '["en"]', '{}',
      '{"__proto__":{"polluted":1}}', JSON.stringify('x'.repeat(100000))];
    for (const value of damaged) {
      const page = await openPage({
        locale: 'en-US',
        init: { fn: ([ks, v]) => { for (const k of ks) localStorage.setItem(`composite-motion.${k}`, v); }, arg: [keys, value] },
      });
      assert.equal((await shownTexts(page)).lang, 'en', `language under ${value.slice(0, 20)}`);
      await waitTicks(page, 2);
      assert.equal(await page.evaluate(() => ({}).polluted), undefined);
      assert.deepEqual(page.cmErrors, [], `errors under ${value.slice(0, 20)}`);
      await page.context().close();
    }
  });

  test('storage that refuses only means nothing is remembered', async () => {
    const page = await openPage({
      locale: 'ru-RU',
      init: {
        fn: () => Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('refused', 'SecurityError'); } }),
        arg: null,
      },
    });
    await chooseLanguage(page, 'language-en');
    assert.equal((await shownTexts(page)).captions.GroupBox1, 'Time');
    await page.reload();
    await page.waitForSelector('#client[data-ready="true"]');
    assert.equal((await shownTexts(page)).captions.GroupBox1, 'Время');
    assert.deepEqual(page.cmErrors, []);
    await page.context().close();
  });
});
