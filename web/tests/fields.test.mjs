// The fields through real keys: the two-cell boxes edit through the model's
// cells (what a box shows is what the program reads), the plain fields read
// with the separator of the browser's language, and a field that does not
// read is framed red with the message as its tooltip and reported once, in
// a modal dialog, not while it is being typed into.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './browser.mjs';
import { until, waitTicks } from './support.mjs';
import { maskedRows } from './masked_table.mjs';

let app;
before(async () => { app = await launch(); });
after(async () => { await app?.close(); });

const marked = (page, id) => page.evaluate((i) => {
  const el = document.getElementById(i);
  return el.classList.contains('marked') ? el.title : '';
}, id);

// What the frame reads from a box, as the window's table writes it: the
// value as Qt writes a double (six significant digits, no trailing zeros),
// or the text the error names, quoted.
async function frameReads(page, name) {
  const [text, value] = await page.evaluate((n) => [window.compositeMotion.readText(n), window.compositeMotion.readValue(n)], name);
  return Number.isNaN(value) ? `'${text}'` : String(Number(value.toPrecision(6)));
}

describe('two-cell boxes', () => {
  let page;
  before(async () => {
    page = await app.page();
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    // Stopped, so that no report of a blanked box opens over the keys.
    await page.click('#Button1');
  });
  after(async () => { await page.context().close(); });

  for (const { title, field: name, steps } of maskedRows()) {
    test(title, async () => {
      // Each row starts from the layout's text, with "9" to paste.
      await page.reload();
      await page.waitForSelector('#client[data-ready="true"]');
      await page.click('#Button1');
      await page.evaluate(() => navigator.clipboard.writeText('9'));
      await page.focus(`#${name}`);
      await page.keyboard.press('Home');
      for (const { keys, source, shown, value } of steps) {
        for (const key of keys) await page.keyboard.press(key);
        assert.equal(await page.inputValue(`#${name}`), shown, `shown after ${source}`);
        assert.equal(await frameReads(page, name), value, `the frame reads after ${source}`);
      }
    });
  }

  // Text dragged from a plain field lands where the pointer lets go, one
  // character a cell from there; what runs past the last cell is dropped.
  for (const [where, x, shown, read] of [['on the first cell', 2, '30', '30'], ['on the second cell', 10, '_3', ' 3']]) {
    test(`a drop ${where}`, async () => {
      await page.reload();
      await page.waitForSelector('#client[data-ready="true"]');
      await page.click('#Button1');
      await page.focus('#Edit1');
      await page.keyboard.press('Control+A');
      const src = await page.locator('#Edit1').boundingBox();
      const dst = await page.locator('#MaskEdit1').boundingBox();
      await page.mouse.move(src.x + 8, src.y + src.height / 2);
      await page.mouse.down();
      await page.mouse.move(src.x + 20, src.y + src.height / 2, { steps: 3 });
      await page.mouse.move(dst.x + x, dst.y + dst.height / 2, { steps: 5 });
      await page.mouse.up();
      assert.equal(await page.inputValue('#MaskEdit1'), shown);
      assert.equal(await frameReads(page, 'MaskEdit1'), read.trim());
      assert.equal(await page.evaluate(() => window.compositeMotion.readText('MaskEdit1')), read);
    });
  }

  test('an input method commits into the cells', async () => {
    await page.reload();
    await page.waitForSelector('#client[data-ready="true"]');
    await page.click('#Button1');
    await page.focus('#MaskEdit1');
    await page.keyboard.press('Home');
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.imeSetComposition', { text: '8', selectionStart: 1, selectionEnd: 1 });
    await cdp.send('Input.insertText', { text: '8' });
    assert.equal(await page.inputValue('#MaskEdit1'), '84');
    assert.equal(await frameReads(page, 'MaskEdit1'), '84');
    // A composed letter is refused as a typed one is.
    await cdp.send('Input.imeSetComposition', { text: 'ж', selectionStart: 1, selectionEnd: 1 });
    await cdp.send('Input.insertText', { text: 'ж' });
    assert.equal(await page.inputValue('#MaskEdit1'), '84');
    assert.equal(await frameReads(page, 'MaskEdit1'), '84');
  });

  test('typed text lands in the cells and the frame computes with it', async () => {
    await page.reload();
    await page.waitForSelector('#client[data-ready="true"]');
    await page.focus('#Edit2'); // alpha, the point's x offset
    await page.keyboard.press('Home');
    await page.keyboard.type('3');
    assert.equal(await page.inputValue('#Edit2'), '30');
    await page.click('#Button1'); // paused: the frame still redraws
    const x = await until(page, () => {
      const t = document.getElementById('Label15').textContent;
      return t.startsWith('x=') && t;
    });
    // x = alpha + F1; F1 at most b1 + |b2| = 3 with the layout's coefficients.
    const value = Number(x.slice(2).replace(',', '.'));
    assert.ok(value >= 27 && value <= 33, x);
  });
});

describe('plain fields and failures', () => {
  test('the separator follows the browser\'s language', async () => {
    const page = await app.page({ pageLocale: 'en-US' });
    assert.equal(await page.evaluate(() => window.compositeMotion.separator()), '.');
    assert.equal(await page.inputValue('#MaskEdit4'), '0.025');
    assert.equal(await page.inputValue('#Edit3'), '.2');
    await waitTicks(page, 3); // the step reads: the clock runs
    await page.click('#Edit6');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('0,5');
    // "0," fails first; the mark follows the text the frame last read.
    await until(page, () => document.getElementById('Edit6').title.startsWith("'0,5'"));
    assert.equal(await marked(page, 'Edit6'), "'0,5' is not a valid floating point value.");
    await page.context().close();
  });

  test('a failure is framed at once, reported once after typing pauses, and focus comes back', async () => {
    const page = await app.page();
    await waitTicks(page, 2);
    await page.click('#Edit5');
    await page.keyboard.press('End');
    await page.keyboard.type('x');
    // Framed red with the message as its tooltip within a tick or two; the
    // clock stops, as it cannot read its run length.
    await until(page, () => document.getElementById('Edit5').classList.contains('marked'));
    assert.equal(await marked(page, 'Edit5'), "'200x' is not a valid floating point value.");
    assert.equal(await page.getAttribute('#Edit5', 'aria-invalid'), 'true');
    const stopped = await page.evaluate(() => window.compositeMotion.ticks());
    // While the field is being typed into, no report takes the keyboard.
    await page.waitForTimeout(700);
    assert.equal(await page.evaluate(() => document.getElementById('report').open), false);
    await page.keyboard.type('y');
    await page.waitForTimeout(1000);
    assert.equal(await page.evaluate(() => document.getElementById('report').open), false);
    assert.equal(await page.inputValue('#Edit5'), '200xy');
    // Once the typing has paused 1.5 s, the report comes, as a modal dialog.
    await until(page, () => document.getElementById('report').open);
    const dialog = page.getByRole('dialog');
    assert.equal(await dialog.locator('#report-text').textContent(), "'200xy' is not a valid floating point value.");
    assert.equal(await page.evaluate(() => document.activeElement.id), 'report-ok');
    assert.equal(await page.evaluate(() => window.compositeMotion.ticks()), stopped);
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.getElementById('report').open), false);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Edit5');
    // The same failure of the same field is not reported again while it lasts,
    // however the text changes.
    await page.keyboard.type('z');
    await page.waitForTimeout(1800);
    assert.equal(await page.evaluate(() => document.getElementById('report').open), false);
    assert.equal(await marked(page, 'Edit5'), "'200xyz' is not a valid floating point value.");
    // Fixed: the mark goes and the run goes on.
    for (let i = 0; i < 3; ++i) await page.keyboard.press('Backspace');
    await until(page, () => !document.getElementById('Edit5').classList.contains('marked'));
    assert.equal(await page.getAttribute('#Edit5', 'title'), '');
    await waitTicks(page, 2);
    await page.context().close();
  });

  test('markup typed into a field stays text in the tooltip and the report', async () => {
    const page = await app.page();
    const typed = '<img src=x onerror="window.ran=1"><b>1</b>';
    await page.click('#Edit6');
    await page.keyboard.press('Control+A');
    await page.keyboard.type(typed);
    const message = `'${typed}' is not a valid floating point value.`;
    // The report names the text the last frame read: the whole of it once
    // the mark shows it.
    await until(page, (m) => document.getElementById('Edit6').title === m, message);
    await page.keyboard.press('Tab');
    await until(page, () => document.getElementById('report').open);
    assert.equal(await page.textContent('#report-text'), message);
    assert.equal(await page.getAttribute('#Edit6', 'title'), message);
    assert.deepEqual(await page.evaluate(() => [document.querySelectorAll('#report img, #report b').length, window.ran]), [0, undefined]);
    await page.context().close();
  });

  // However the report is closed, the keys go into the field again where
  // its caret was: a click on OK left the box focused with no caret.
  for (const close of ['click', 'Enter', 'Escape']) {
    test(`closed by ${close}, the report gives the field its caret back`, async () => {
      const page = await app.page();
      await page.click('#Edit6');
      await page.keyboard.press('Control+A');
      await page.keyboard.type('1q');
      await page.keyboard.press('ArrowLeft');
      await until(page, () => document.getElementById('report').open);
      if (close === 'click') await page.click('#report-ok');
      else await page.keyboard.press(close);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'Edit6');
      await page.keyboard.type('5');
      assert.equal(await page.inputValue('#Edit6'), '15q');
      await page.context().close();
    });
  }

  test('leaving the field brings the waiting report at once; another field is a report of its own', async () => {
    const page = await app.page();
    await page.click('#Edit6');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('1q');
    await until(page, () => document.getElementById('Edit6').classList.contains('marked'));
    assert.equal(await page.evaluate(() => document.getElementById('report').open), false);
    await page.keyboard.press('Tab');
    await until(page, () => document.getElementById('report').open);
    assert.equal(await page.textContent('#report-text'), "'1q' is not a valid floating point value.");
    await page.click('#report-ok');
    // The keyboard goes back where it was when the report came: the next
    // field, which Tab had given it to.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'MaskEdit9');
    await page.click('#Edit6');
    // Fixed, then broken again: a new failure once its step went through.
    await page.keyboard.press('Control+A');
    await page.keyboard.type('2');
    await until(page, () => !document.getElementById('Edit6').classList.contains('marked'));
    // A control character shows as its picture in the message.
    await page.keyboard.insertText('\u0001');
    await until(page, () => document.getElementById('Edit6').classList.contains('marked'));
    assert.equal(await marked(page, 'Edit6'), "'2\u2401' is not a valid floating point value.");
    await page.click('#Edit1');
    await until(page, () => document.getElementById('report').open);
    assert.equal(await page.textContent('#report-text'), "'2\u2401' is not a valid floating point value.");
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.getElementById('report').open), false);
    await page.context().close();
  });
});
