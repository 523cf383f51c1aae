// The accountant journal room: its sample rows, key figures, tabs and search,
// the keyboard, synchronisation with the officer-side service (down at first,
// then the real service on 127.0.0.1:8080; a stand-in only for answers the
// real one never gives: every spelling of a member, a slow list), opening a
// receipt, and the CSV export.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { terminalSuite } = require('./lib/suite');
const { startOfficer } = require('./lib/officer');
const { startOfficerService } = require('./lib/officer-service');
const { hook, settled, afterRun } = require('./lib/browser');
const { axeViolations } = require('./lib/axe');
const { watchNotices } = require('./lib/notices');
const { sendAndSettle } = require('./lib/sending');

const suite = terminalSuite({ open: true });
let terminal; let page; let notes; let officer = null;
before(async () => {
  ({ terminal, page } = await suite.ready);
  notes = await watchNotices(page);
});
after(async () => { await officer?.stop(); });

const JOURNAL_KEY = 'vel.ge.acc.journal';
const SAMPLE_IDS = ['PMT-000027', 'PMT-000008', 'PMT-000010', 'PMT-000011', 'PMT-000012', 'PMT-000009'];
const notices = () => notes.all();
const listedIds = () => page.locator('[data-test="journal-row"]').evaluateAll((rows) => rows.map((r) => r.dataset.id));
const tabCount = async (name) => (await hook(page, `journal-tab-${name}`).locator('.pill').innerText());

async function withStoredJournal(value) {
  await page.evaluate(([key, v]) => { if (v === null) localStorage.removeItem(key); else localStorage.setItem(key, v); }, [JOURNAL_KEY, value]);
  await page.reload();
  await settled(page);
  notes = await watchNotices(page);
}

async function openJournal() {
  await hook(page, 'journal-open').click();
  await page.waitForFunction(() => document.querySelector('[data-test="journal"]').open);
}
async function closeJournal() { await hook(page, 'journal-close').click(); }

test('nothing usable in storage gives the six sample rows; stored rows are kept', async () => {
  for (const value of [null, '{not json', '[]', '{"rows":[{"id":"X"}]}', '[1,"x",null]']) {
    await withStoredJournal(value);
    assert.match(await hook(page, 'journal-open').innerText(), /Journal\s+6$/, `stored ${value}`);
  }
  await withStoredJournal(JSON.stringify([{ id: 'PMT-7', amount: 5, ccy: 'GEL' }, 'not a row']));
  assert.match(await hook(page, 'journal-open').innerText(), /Journal\s+1$/);
  await openJournal();
  assert.deepEqual(await listedIds(), ['PMT-7']);
  assert.match(await page.locator('[data-test="journal-row"]').innerText(), /5 GEL/);
  await closeJournal();
  await withStoredJournal(null);
});

test('the built-in rows are marked as samples in the page\'s language; stored and received rows are not', async () => {
  const marks = () => page.locator('[data-test="journal-row"]').evaluateAll((rows) => rows.map((r) => r.querySelector('[data-test="journal-sample"]')?.textContent || ''));
  for (const [lang, mark] of [['ka', 'ნიმუში · არა რეალური გადახდა'], ['ru', 'Пример · не настоящий платёж'], ['en', 'Sample · not a real payment']]) {
    await hook(page, `lang-${lang}`).click();
    await openJournal();
    assert.deepEqual(await marks(), SAMPLE_IDS.map(() => mark), lang);
    await closeJournal();
  }
  // A receipt for a sample's payment makes that row a real one.
  await page.evaluate(() => upsertJournalRow({ ...journalRow({ id: 'PMT-000027', txSts: 'ACSC', book: 'Sent' }) }));
  await withStoredJournal(await page.evaluate((key) => localStorage.getItem(key), JOURNAL_KEY));
  await openJournal();
  assert.deepEqual(await marks(), ['', ...SAMPLE_IDS.slice(1).map(() => 'Sample · not a real payment')]);
  await closeJournal();
  await withStoredJournal(JSON.stringify([{ id: 'PMT-7', amount: 5, ccy: 'GEL' }]));
  await openJournal();
  assert.deepEqual(await marks(), ['']);
  await closeJournal();
  await withStoredJournal(null);
});

test('key figures, tabs and search over the samples; with the service down only the sync button says so', async () => {
  await openJournal();
  assert.equal(await hook(page, 'journal').isVisible(), true);
  const figures = {};
  for (const name of ['rows', 'receipts', 'revisions', 'fees']) figures[name] = await hook(page, `journal-kpi-${name}`).locator('.kpi-value').innerText();
  assert.deepEqual(figures, { rows: '6 payments', receipts: '4 receipts', revisions: '2 payments', fees: '4.50 GEL + 15.21 USD' });
  const expected = {
    all: SAMPLE_IDS,
    receipts: ['PMT-000027', 'PMT-000008', 'PMT-000010', 'PMT-000011'],
    revisions: ['PMT-000012', 'PMT-000009'],
    fees: ['CHG-001', 'CHG-002', 'CHG-003', 'CHG-004', 'CHG-005'],
  };
  for (const [tab, ids] of Object.entries(expected)) {
    await hook(page, `journal-tab-${tab}`).click();
    assert.equal(await hook(page, `journal-tab-${tab}`).getAttribute('data-active'), 'true');
    assert.deepEqual(await listedIds(), ids, tab);
    assert.equal(await tabCount(tab), String(ids.length), tab);
  }
  assert.match(await page.locator('[data-test="journal-row"][data-id="CHG-001"]').innerText(), /CHG-27-OUR[\s\S]*INV-TR-260127[\s\S]*15\.21 USD/);

  await hook(page, 'journal-tab-all').click();
  for (const [query, ids] of [['isbktris', ['PMT-000027']], ['e4b6a8c2', ['PMT-000012']], ['18500', ['PMT-000008']], ['nothing-like-this', []]]) {
    await hook(page, 'journal-search').fill(query);
    assert.deepEqual(await listedIds(), ids, query);
  }
  await hook(page, 'journal-search').fill('');

  // The silent sync on opening has failed by now without a word.
  await page.waitForTimeout(300);
  assert.deepEqual((await notices()).filter((t) => /[Jj]ournal/.test(t)), []);
  await hook(page, 'journal-sync').click();
  assert.equal(await notes.waitFor(/local entries/), 'ℹ Showing the journal\'s local entries');
  assert.equal(await page.locator('[data-test="notice"]').last().isVisible(), true, 'the notice shows above the room');
  assert.deepEqual(await listedIds(), SAMPLE_IDS);
  await closeJournal();
});

test('the room by keyboard: focus moves in, arrows switch tabs, Escape closes and focus returns; no serious axe finding', async () => {
  await hook(page, 'journal-open').focus();
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.test), 'journal-search');
  assert.deepEqual(await axeViolations(page), [], 'journal room');
  await hook(page, 'journal-tab-all').focus();
  await page.keyboard.press('ArrowRight');
  assert.equal(await hook(page, 'journal-tab-receipts').getAttribute('data-active'), 'true');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.test), 'journal-tab-receipts');
  await page.keyboard.press('Escape');
  assert.equal(await hook(page, 'journal').isVisible(), false);
  assert.equal(await page.evaluate(() => document.activeElement.dataset.test), 'journal-open');
});

test('the CSV export: byte-order mark, CR LF, the header, every value quoted and quotes doubled', async () => {
  const rows = [
    { id: 'PMT-000501', date: '2026-11-02', e2e: 'E2E-501', debtor: 'შპს ქართლი ტრეიდი', debtorTin: '204876543', creditor: 'Bosphorus "Tekstil" A.S.',
      creditorBic: 'ISBKTRIS', amount: '45000.00', ccy: 'USD', txSts: 'ACSP', book: 'Sent', statusHuman: 'Принят банком', feeAmt: '15.21', feeCcy: 'USD',
      remittance: 'Invoice "BT-118"; ანგარიში' },
    { id: 'PMT-000502', date: '2026-11-03', e2e: 'E2E-502', debtor: 'X', amount: '10.00', ccy: 'GEL', txSts: 'PDNG', remittance: '=HYPERLINK("http://x")' },
  ];
  await withStoredJournal(JSON.stringify(rows));
  await openJournal();
  const [download] = await Promise.all([page.waitForEvent('download'), hook(page, 'journal-export').click()]);
  const today = await page.evaluate(() => todayISO());
  assert.equal(download.suggestedFilename(), `VEL-TIRA-Accountant-Journal-${today}.csv`);
  const bytes = fs.readFileSync(await download.path());
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  const text = bytes.subarray(3).toString('utf8');
  assert.equal(text.replace(/\r\n/g, '').includes('\n'), false, 'lines end in CR LF only');
  assert.deepEqual(text.split('\r\n'), [
    'ID;Date;EndToEndId;Debtor;DebtorTIN;Creditor;CreditorBIC;Amount;Currency;FeeAmount;FeeCurrency;Status;StatusDescription;Remittance',
    '"PMT-000501";"2026-11-02";"E2E-501";"შპს ქართლი ტრეიდი";"204876543";"Bosphorus ""Tekstil"" A.S.";"ISBKTRIS";"45000.00";"USD";"15.21";"USD";"ACSP";"Принят банком";"Invoice ""BT-118""; ანგარიში"',
    '"PMT-000502";"2026-11-03";"E2E-502";"X";"";"";"";"10.00";"GEL";"0.00";"GEL";"PDNG";"";"\'=HYPERLINK(""http://x"")"',
  ]);
  await closeJournal();
  await withStoredJournal(null);
});

// Sends the form's payment with "Send to bank" and returns its reference.
async function sendToBank() {
  await sendAndSettle(page);
  // Booked and awaiting the officer's release.
  assert.equal(await hook(page, 'officer-bar').getAttribute('data-outcome'), 'received', await hook(page, 'officer-bar').innerText());
  return page.inputValue('#receiptRef');
}

test('synchronising with the real service: its payments replace the journal, with their books and the fee it posted', async () => {
  const service = await startOfficerService({ terminalPort: terminal.port });
  try {
    const sent = {};
    for (const scenario of ['GEL', 'DE']) {
      // The message identification counts seconds: two payments processed
      // within one second would be one message to the service.
      await page.waitForTimeout(1100);
      await afterRun(page, () => hook(page, `scenario-${scenario}`).click());
      sent[scenario] = { e2e: await page.inputValue('#E2E'), ref: await sendToBank() };
    }
    await service.act(sent.GEL.ref, 'release');
    await service.act(sent.DE.ref, 'reject', { reason: 'AC01', note: 'wrong account' });

    await openJournal();
    await page.waitForFunction(() => document.querySelector('#journalCount').textContent === '2');
    assert.deepEqual((await notices()).filter((t) => /Journal/.test(t)), [], 'opening stays silent');
    const byId = Object.fromEntries((await page.evaluate((k) => JSON.parse(localStorage.getItem(k)), JOURNAL_KEY)).map((r) => [r.id, r]));
    const today = await page.evaluate(() => todayISO());
    const pick = (r, keys) => Object.fromEntries(keys.map((k) => [k, r[k]]));
    const keys = ['date', 'e2e', 'ccy', 'rail', 'txSts', 'book', 'feeAmt', 'feeCcy', 'feeRef'];
    assert.deepEqual(pick(byId[sent.GEL.ref], keys),
      { date: today, e2e: sent.GEL.e2e, ccy: 'GEL', rail: 'Montran ATS', txSts: 'ACSP', book: 'Sent', feeAmt: '1.00', feeCcy: 'GEL', feeRef: `FEE-${sent.GEL.ref}` });
    assert.deepEqual(pick(byId[sent.DE.ref], keys),
      { date: today, e2e: sent.DE.e2e, ccy: 'EUR', rail: 'SWIFT CBPR+', txSts: 'RJCT', book: 'Rejected', feeAmt: '', feeCcy: '', feeRef: '' });
    assert.match(byId[sent.GEL.ref].uetr, /^[0-9a-f-]{36}$/);
    await hook(page, 'journal-tab-fees').click();
    assert.deepEqual(await listedIds(), ['CHG-000001']);
    assert.equal(await hook(page, 'journal-kpi-fees').locator('.kpi-value').innerText(), '1.00 GEL');
    await hook(page, 'journal-tab-all').click();
    await hook(page, 'journal-sync').click();
    assert.equal(await notes.waitFor(/synchronised/), '✅ Journal synchronised with the Bank (:8080)');
    await closeJournal();
  } finally {
    await service.stop();
  }
  await page.evaluate(() => { window.noticeLog.length = 0; });
});

const PAYMENTS = [
  { ID: 'PMT-000101', MUR: 'MUR-7', CreatedAt: '2026-11-02T09:30:00Z', EndToEndID: 'E2E-101', Debtor: { Name: 'შპს ქართლი ტრეიდი', OrgID: '204876543' },
    Creditor: { Name: 'Isar Praezisionstechnik GmbH' }, CreditorAgent: { BIC: 'DEUTDEMM' }, Amount: { Minor: 123450, CCY: 'EUR' }, book: 'Sent',
    PurposeCode: 'GDDS', CategoryPurpose: 'SUPP', Remittance: 'Invoice A-1', UETR: 'u-101', BookedCharges: [{ amt: '12.5', ccy: 'EUR', ref: 'CHG-101' }] },
  { ID: 'PMT-000102', InstrID: 'INSTR-102', Book: 'Hold', BatchID: 'B-77', OrgIdOthr: '01001012345', Amount: { Minor: 50000 },
    Findings: [{ Severity: 'WARN', Message: 'just a warning' }, { Severity: 'BLOCK', Message: 'Treasury code missing' }] },
  { ID: 'PMT-000103', officer_status: 'Ready', Amount: { CCY: 'GEL' } },
  { ID: 'PMT-000104', book: 'Rejected' },
  { ID: 'PMT-000105', book: 'Done', Amount: { Minor: 99, CCY: 'USD' } },
  { ID: 'PMT-000106' },
];
const FEES = [
  { id: 'FEE-1', kind: 'camt.105', msg_id: 'CHG-101', uetr: 'u-101', amount: '12.50', ccy: 'USD', description: 'SWIFT fee', received_at: '2026-11-02T09:31:00.123Z' },
  { id: 'FEE-2', kind: 'camt.105', msg_id: 'CHG-102', uetr: 'u-102', amount: '1.00', ccy: 'GEL', description: 'ATS fee', received_at: '2026-11-02' },
  { id: 'FEE-3', kind: 'camt.105', msg_id: 'CHG-103', uetr: 'u-103', amount: '0.75', ccy: 'EUR', description: 'ATS fee', received_at: '2026-11-03' },
];

test('synchronising, every spelling the page reads (a stand-in service): the payments replace the journal, the fee list the derived fees', async () => {
  officer = await startOfficer();
  officer.answer('payments', { json: PAYMENTS });
  officer.answer('charges', { json: { messages: FEES } });
  await openJournal();
  await page.waitForFunction(() => document.querySelector('#journalCount').textContent === '6'
    && document.querySelector('[data-test="journal-row"]').dataset.id === 'PMT-000101');
  assert.deepEqual((await notices()).filter((t) => /Journal/.test(t)), [], 'opening stays silent');
  const byId = Object.fromEntries((await page.evaluate((k) => JSON.parse(localStorage.getItem(k)), JOURNAL_KEY)).map((r) => [r.id, r]));
  const today = await page.evaluate(() => todayISO());
  const pick = (r, keys) => Object.fromEntries(keys.map((k) => [k, r[k]]));
  assert.deepEqual(pick(byId['PMT-000101'], ['docNo', 'date', 'e2e', 'debtorTin', 'creditor', 'creditorBic', 'amount', 'ccy', 'rail', 'purpose', 'txSts', 'book', 'feeAmt', 'feeCcy', 'feeRef', 'uetr']),
    { docNo: 'MUR-7', date: '2026-11-02', e2e: 'E2E-101', debtorTin: '204876543', creditor: 'Isar Praezisionstechnik GmbH', creditorBic: 'DEUTDEMM', amount: '1234.50', ccy: 'EUR',
      rail: 'SWIFT CBPR+', purpose: 'GDDS / SUPP', txSts: 'ACSP', book: 'Sent', feeAmt: '12.50', feeCcy: 'EUR', feeRef: 'CHG-101', uetr: 'u-101' });
  assert.deepEqual(pick(byId['PMT-000102'], ['docNo', 'date', 'e2e', 'debtorTin', 'amount', 'ccy', 'rail', 'batch', 'txSts', 'book', 'statusHuman']),
    { docNo: 'INSTR-102', date: today, e2e: 'PMT-000102', debtorTin: '01001012345', amount: '500.00', ccy: 'GEL', rail: 'Montran ATS', batch: 'B-77', txSts: 'PDNG', book: 'Hold', statusHuman: 'Under revision: Treasury code missing' });
  const books = Object.fromEntries(Object.values(byId).map((r) => [r.id, `${r.book} ${r.txSts} ${r.amount} ${r.docNo} ${r.rail}`]));
  assert.deepEqual(books, {
    'PMT-000101': 'Sent ACSP 1234.50 MUR-7 SWIFT CBPR+',
    'PMT-000102': 'Hold PDNG 500.00 INSTR-102 Montran ATS',
    'PMT-000103': 'Ready ACWC 0.00 PMT-000103 Montran ATS',
    'PMT-000104': 'Rejected RJCT 0.00 PMT-000104 Montran ATS',
    'PMT-000105': 'Done ACSP 0.99 PMT-000105 SWIFT CBPR+',
    'PMT-000106': 'Hold PDNG 0.00 PMT-000106 Montran ATS',
  });
  assert.equal(await tabCount('receipts'), '3');
  assert.equal(await tabCount('revisions'), '3');
  await hook(page, 'journal-tab-fees').click();
  assert.deepEqual(await listedIds(), ['FEE-1', 'FEE-2', 'FEE-3']);
  assert.match(await page.locator('[data-test="journal-row"][data-id="FEE-1"]').innerText(), /2026-11-02T09:31:00(?!\.)/);
  assert.equal(await hook(page, 'journal-kpi-fees').locator('.kpi-value').innerText(), '1.00 GEL + 0.75 EUR + 12.50 USD', 'each currency on its own');

  await hook(page, 'journal-sync').click();
  assert.equal(await notes.waitFor(/synchronised/), '✅ Journal synchronised with the Bank (:8080)');
  await hook(page, 'journal-tab-all').click();
  await closeJournal();
});

test('a row added while a sync is on its way stays; the receipt button opens that receipt', async () => {
  officer.reset();
  officer.answer('payments', { delay: 1500, json: PAYMENTS.slice(0, 1) });
  officer.answer('charges', { json: { messages: [] } });
  officer.answer('messages', { json: { ID: 'PMT-000777', txSts: 'ACSP' } });
  await openJournal();
  await page.evaluate(() => window.dispatchToOfficerCore());
  await page.waitForFunction(() => document.querySelector('[data-test="journal-row"]').dataset.id === 'PMT-000777');
  await page.waitForFunction(() => document.querySelectorAll('[data-test="journal-row"]').length === 2);
  assert.deepEqual(await listedIds(), ['PMT-000777', 'PMT-000101']);
  assert.equal(await hook(page, 'journal-kpi-fees').locator('.kpi-value').innerText(), '12.50 EUR', 'an empty fee list gives the derived fees');

  officer.answer('pacs002', { json: { ID: 'PMT-000101', txSts: 'ACSC' } });
  await page.locator('[data-test="journal-row"][data-id="PMT-000101"] [data-test="journal-receipt"]').click();
  assert.equal(await hook(page, 'journal').isVisible(), false);
  await page.waitForFunction(() => document.querySelector('[data-test="receipt-status"]').dataset.status === 'ACSC');
  assert.equal(officer.of('pacs002')[0].param, 'PMT-000101');
  assert.equal(await hook(page, 'receipt-ref').inputValue(), 'PMT-000101');
  assert.equal(await hook(page, 'pane-receipt').isVisible(), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'receiptRef');
});
