// Saving generated files into the Downloads folder through the terminal: one
// tab's artifact, and the three client XMLs at once.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startTerminal } = require('./lib/terminal');
const { launchBrowser, openPage, hook } = require('./lib/browser');

let terminal; let browser; let page;
before(async () => {
  terminal = await startTerminal();
  browser = await launchBrowser();
  ({ page } = await openPage(browser, terminal.base));
  await hook(page, 'mode-toggle').click();
});
after(async () => { await browser?.close(); await terminal?.stop(); });

const downloads = () => path.join(terminal.home, 'Downloads');
// The text of the first notice that appears after the action.
async function nextNotice(action) {
  await page.evaluate(() => $$('[data-test="notice"]').forEach((n) => { n.dataset.seen = '1'; }));
  await action();
  const fresh = page.locator('[data-test="notice"]:not([data-seen])').first();
  await fresh.waitFor();
  return fresh.innerText();
}

test('one artifact and the three client XMLs land in Downloads; "Saved: 3 XML" only when all three did', async () => {
  const e2e = await page.inputValue('#E2E');
  await hook(page, 'tab-pain001').click();
  const file = path.join(downloads(), `pain.001.001.09_${e2e}.xml`);
  assert.equal(await nextNotice(() => hook(page, 'act-save').click()), `Saved: ${file}`);
  assert.equal(fs.readFileSync(file, 'utf8'), await hook(page, 'xml-pain001').textContent());

  assert.equal(await nextNotice(() => hook(page, 'save-all').click()), 'Saved: 3 XML');
  for (const name of [`pain.001.001.09_${e2e}.xml`, `TBC-ImportSinglePaymentOrders_${e2e}.xml`, `UBL-2.1-Invoice_${e2e}.xml`]) {
    assert.ok(fs.statSync(path.join(downloads(), name)).size > 500, name);
  }

  // One of the three refused: no success notice.
  await page.route('**/api/ge/tbc/save-file', async (route) => {
    if (JSON.parse(route.request().postData()).filename.startsWith('UBL')) await route.fulfill({ status: 500, json: { ok: false, error: 'disk full' } });
    else await route.continue();
  });
  assert.match(await nextNotice(() => hook(page, 'save-all').click()), /^Save failed/);
  await hook(page, 'tab-m2m').click();
  assert.equal(await nextNotice(() => hook(page, 'act-save').click()), 'Save failed');
  await page.unroute('**/api/ge/tbc/save-file');
});
