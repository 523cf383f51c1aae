// Saving into the Downloads folder when the terminal refuses: no success is
// claimed for one file, nor for the three client XMLs when any one failed.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { hook } = require('./lib/browser');

const suite = terminalSuite({ open: true });
let page;
before(async () => {
  ({ page } = await suite.ready);
  await hook(page, 'mode-toggle').click();
});

// The text of the first notice that appears after the action.
async function nextNotice(action) {
  await page.evaluate(() => $$('[data-test="notice"]').forEach((n) => { n.dataset.seen = '1'; }));
  await action();
  const fresh = page.locator('[data-test="notice"]:not([data-seen])').first();
  await fresh.waitFor();
  return fresh.innerText();
}

test('a refused save says "Save failed"; "Saved: 3 XML" needs all three', async () => {
  await page.route('**/api/ge/tbc/save-file', async (route) => {
    if (JSON.parse(route.request().postData()).filename.startsWith('UBL')) await route.fulfill({ status: 500, json: { ok: false, error: 'disk full' } });
    else await route.continue();
  });
  assert.equal(await nextNotice(() => hook(page, 'save-all').click()), 'Save failed (2/3)');
  await hook(page, 'tab-m2m').click();
  assert.equal(await nextNotice(() => hook(page, 'act-save').click()), 'Save failed');
  await hook(page, 'tab-pain001').click();
  assert.match(await nextNotice(() => hook(page, 'act-save').click()), /^Saved: \/.*\/Downloads\/pain\.001\.001\.09_INV-DE-\d{6}\.xml$/);
  await page.unroute('**/api/ge/tbc/save-file');
});
