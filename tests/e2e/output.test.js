// The output block's actions: copy, download and save each tab's file.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { terminalSuite } = require('./lib/suite');
const { hook, afterRun } = require('./lib/browser');
const { watchNotices } = require('./lib/notices');

const suite = terminalSuite({ open: true });
let terminal; let page; let context; let notes;
before(async () => {
  ({ terminal, page, context } = await suite.ready);
  notes = await watchNotices(page);
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: terminal.base });
  // Set without focus, so that no change event starts a second run later.
  await afterRun(page, () => page.evaluate(() => { document.getElementById('E2E').value = 'INV-OUT-1'; runProcessing(); }));
  await hook(page, 'mode-toggle').click();
});

test('each tab copies, downloads and saves its own file', async () => {
  const cases = [
    { tab: 'pain001', name: 'pain.001.001.09_INV-OUT-1.xml', member: 'pain001_xml' },
    { tab: 'bank', name: 'TBC-ImportSinglePaymentOrders_INV-OUT-1.xml', member: 'tbc_soap' },
    { tab: 'm2m', name: 'UBL-2.1-Invoice_INV-OUT-1.xml', member: 'ubl_invoice_xml' },
    { tab: 'audit', name: 'georgian-core-audit_INV-OUT-1.json', member: null },
  ];
  for (const c of cases) {
    await hook(page, `tab-${c.tab}`).click();
    assert.equal(await hook(page, 'artifact-name').innerText(), c.name);
    const expected = c.member ? await page.evaluate((m) => state.last[m], c.member)
      : await page.evaluate(() => `${JSON.stringify({ payment: state.last.payment, summary: state.last.summary, m2m: state.last.m2m }, null, 2)}\n`);

    assert.match(await notes.after(() => hook(page, 'act-copy').click()), /^Copied/);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), expected, `${c.tab} copy`);

    const [download] = await Promise.all([page.waitForEvent('download'), hook(page, 'act-download').click()]);
    assert.equal(download.suggestedFilename(), c.name);
    assert.equal(fs.readFileSync(await download.path(), 'utf8'), expected, `${c.tab} download`);

    const saved = path.join(terminal.home, 'Downloads', c.name);
    assert.equal(await notes.after(() => hook(page, 'act-save').click()), `Saved: ${saved}`);
    assert.equal(fs.readFileSync(saved, 'utf8'), expected, `${c.tab} save`);
  }
});

test('the print tab offers only printing; saving the three client XMLs reports all three', async () => {
  await hook(page, 'tab-print').click();
  assert.equal(await hook(page, 'act-print').isVisible(), true);
  for (const action of ['act-copy', 'act-download', 'act-save']) assert.equal(await hook(page, action).isVisible(), false);
  assert.equal(await hook(page, 'artifact-name').innerText(), '');
  assert.equal(await notes.after(() => hook(page, 'save-all').click()), 'Saved: 3 XML');
});
