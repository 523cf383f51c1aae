// Saving into the Downloads folder when the terminal refuses: no success is
// claimed for one file, nor for the three client XMLs when any one failed.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { hook } = require('./lib/browser');
const { watchNotices } = require('./lib/notices');

const suite = terminalSuite({ open: true });
let page; let notes;
before(async () => {
  ({ page } = await suite.ready);
  notes = await watchNotices(page);
  await hook(page, 'mode-toggle').click();
});

test('a refused save says "Save failed"; "Saved: 3 XML" needs all three', async () => {
  await page.route('**/api/ge/tbc/save-file', async (route) => {
    if (JSON.parse(route.request().postData()).filename.startsWith('UBL')) await route.fulfill({ status: 500, json: { ok: false, error: 'disk full' } });
    else await route.continue();
  });
  assert.equal(await notes.after(() => hook(page, 'save-all').click()), 'Save failed (2/3)');
  await hook(page, 'tab-m2m').click();
  assert.equal(await notes.after(() => hook(page, 'act-save').click()), 'Save failed');
  await hook(page, 'tab-pain001').click();
  assert.match(await notes.after(() => hook(page, 'act-save').click()), /^Saved: \/.*\/Downloads\/pain\.001\.001\.09_INV-DE-\d{6}\.xml$/);
  await page.unroute('**/api/ge/tbc/save-file');
});
