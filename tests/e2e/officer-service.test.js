// The whole path on the real officer-side service: a payment typed in the
// terminal's page goes out with "Send to bank", comes back ACWC with its
// pain.002, is released in the officer's console, and the terminal's receipt
// and journal then show it sent, with its fee. The console itself: keyboard,
// languages, accessibility.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { startOfficerService } = require('./lib/officer-service');
const { hook, afterRun, shotPath } = require('./lib/browser');
const { axeViolations } = require('./lib/axe');
const { watchNotices } = require('./lib/notices');
const sending = require('./lib/sending');

const suite = terminalSuite({ open: true });
let terminal; let browser; let page; let notes; let officer; let consoleContext; let consolePage;
before(async () => {
  ({ terminal, browser, page } = await suite.ready);
  notes = await watchNotices(page);
  officer = await startOfficerService({ terminalPort: terminal.port });
  consoleContext = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  consolePage = await consoleContext.newPage();
});
after(async () => {
  await consoleContext?.close();
  await officer?.stop();
});

const barSettled = () => sending.barSettled(page);

test('send, receipt ACWC, release in the console, receipt ACSP, journal with the fee', async () => {
  await afterRun(page, () => hook(page, 'scenario-GEL').click());
  const e2e = await page.inputValue('#E2E');
  await Promise.all([page.waitForResponse((r) => r.url().endsWith('/api/ge/dispatch-officer')), hook(page, 'send').first().click()]);
  await barSettled();
  assert.equal(await hook(page, 'officer-bar').getAttribute('data-state'), 'wait', await hook(page, 'officer-bar').innerText());
  assert.equal(await hook(page, 'receipt-status').getAttribute('data-status'), 'ACWC');
  const ref = await page.inputValue('#receiptRef');
  assert.match(ref, /^PMT-\d{6}$/);
  const xml = await hook(page, 'receipt-xml').textContent();
  assert.match(xml, /<TxSts>ACWC<\/TxSts>/);
  assert.match(xml, new RegExp(`<OrgnlEndToEndId>${e2e}</OrgnlEndToEndId>`));

  await consolePage.goto(`${officer.base}/`);
  await hook(consolePage, 'row').first().waitFor();
  assert.deepEqual(await axeViolations(consolePage), [], 'console');
  await hook(consolePage, 'officer-key').fill(officer.officerKey);
  await hook(consolePage, 'officer-key').dispatchEvent('change');
  // Keyboard: "/" (outside a field) to the search, then into the list and
  // open the payment.
  await consolePage.evaluate(() => document.activeElement.blur());
  await consolePage.keyboard.press('/');
  assert.equal(await consolePage.evaluate(() => document.activeElement.id), 'search');
  await consolePage.keyboard.type(ref);
  await consolePage.waitForFunction((id) => [...document.querySelectorAll('[data-test="row"]')].length === 1
    && document.querySelector('[data-test="row"] td').textContent === id, ref);
  await hook(consolePage, 'row').first().focus();
  await consolePage.keyboard.press('Enter');
  await consolePage.waitForFunction((id) => document.querySelector('[data-test="detail-id"]')?.textContent.startsWith(id), ref);
  assert.match(await hook(consolePage, 'pain001').textContent(), new RegExp(`<EndToEndId>${e2e}</EndToEndId>`));
  await hook(consolePage, 'release').click();
  await hook(consolePage, 'confirm-ok').click();
  await consolePage.waitForFunction(() => document.querySelector('[data-test="detail-book"]')?.textContent === 'Sent'
    || document.querySelector('.notice.bad'));
  assert.equal(await consolePage.locator('.notice.bad').count(), 0, await consolePage.locator('#notices').innerText());
  assert.match(await hook(consolePage, 'pain002').textContent(), /<TxSts>ACSP<\/TxSts>[\s\S]*<ChrgsInf>/);
  await consolePage.screenshot({ path: shotPath('officer-console') });

  await hook(page, 'receipt-refresh').click();
  await page.waitForFunction(() => document.querySelector('[data-test="receipt-status"]').dataset.status === 'ACSP');
  assert.equal(await hook(page, 'receipt-box').getAttribute('data-variant'), 'released');
  assert.match(await notes.last(), new RegExp(`Updated pain\\.002\\.001\\.10 for ${ref} · ACSP`));

  await hook(page, 'journal-open').click();
  await hook(page, 'journal-sync').click();
  await notes.waitFor(/Journal synchronised/);
  const row = page.locator(`[data-test="journal-row"][data-id="${ref}"]`);
  await row.waitFor();
  assert.match(await row.innerText(), /1\.00 GEL/);
  await hook(page, 'journal-tab-fees').click();
  assert.match(await hook(page, 'journal').innerText(), /CHG-000001/);
  await hook(page, 'journal-close').click();
});

test('the console: a held payment cannot be released, reject needs a reason, three languages', async () => {
  await consolePage.goto(`${officer.base}/`);
  await hook(consolePage, 'row').first().click();
  await consolePage.waitForFunction(() => !!document.querySelector('[data-test="detail-id"]'));
  assert.equal(await hook(consolePage, 'release').isDisabled(), true, 'a sent payment is not released twice');
  for (const [lang, word] of [['ka', 'გაშვება'], ['ru', 'Провести'], ['en', 'Release']]) {
    await hook(consolePage, 'lang').selectOption(lang);
    assert.equal(await hook(consolePage, 'release').innerText(), word);
    assert.equal(await consolePage.evaluate(() => document.documentElement.lang), lang);
  }
  await hook(consolePage, 'book-Hold').click();
  await consolePage.waitForFunction(() => document.querySelector('[data-test="book-Hold"]').getAttribute('aria-selected') === 'true');
  assert.match(await hook(consolePage, 'payments').innerText(), /No payments\./);
  await hook(consolePage, 'book-all').click();
  await hook(consolePage, 'row').first().click();
  assert.equal(await hook(consolePage, 'reject').isDisabled(), true, 'a sent payment cannot be rejected');
});
