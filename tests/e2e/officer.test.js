// Sending a payment to the officer-side service, the receipt it returns, and
// refreshing that receipt: against the real service where it can give the
// answer, else against a stand-in on 127.0.0.1:8080 (receipt variants it
// never sends, answers that are not JSON, a service that never answers).
const { test, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { terminalSuite } = require('./lib/suite');
const { startOfficer } = require('./lib/officer');
const { startOfficerService } = require('./lib/officer-service');
const { openPage, hook, afterRun } = require('./lib/browser');
const { axeViolations } = require('./lib/axe');
const { watchNotices } = require('./lib/notices');
const sending = require('./lib/sending');

const suite = terminalSuite({ open: true });
let terminal; let officer; let browser; let page; let notes;
before(async () => {
  ({ terminal, browser, page } = await suite.ready);
  notes = await watchNotices(page);
  officer = await startOfficer();
});
after(async () => { await officer?.stop(); });
beforeEach(() => officer.reset());

const UETR = '5e1f6c2a-7b3d-4c8e-9f10-a1b2c3d4e5f6';

// A pain.002.001.10 status report as the service writes it.
function pain002({ status, uetr, addtl, e2e = 'INV-DE-1' }) {
  return `<?xml version="1.0" encoding="UTF-8"?>
<Document xmlns="urn:iso:std:iso:20022:tech:xsd:pain.002.001.10"><CstmrPmtStsRpt>
<GrpHdr><MsgId>DU-P002-0031</MsgId><CreDtTm>2026-10-16T10:15:00+00:00</CreDtTm></GrpHdr>
<OrgnlGrpInfAndSts><OrgnlMsgId>VEL-GE-20261016-1001</OrgnlMsgId><OrgnlMsgNmId>pain.001.001.09</OrgnlMsgNmId></OrgnlGrpInfAndSts>
<OrgnlPmtInfAndSts><TxInfAndSts><OrgnlEndToEndId>${e2e}</OrgnlEndToEndId>${uetr ? `<OrgnlUETR>${uetr}</OrgnlUETR>` : ''}
<TxSts>${status}</TxSts>${addtl ? `<StsRsnInf><AddtlInf>${addtl}</AddtlInf></StsRsnInf>` : ''}</TxInfAndSts></OrgnlPmtInfAndSts>
</CstmrPmtStsRpt></Document>`;
}

const e2eOf = (xml) => (/<EndToEndId>([^<]+)</.exec(xml) || [])[1] || '';

const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('vel.ge.acc.journal') || '[]'));
const barSettled = () => sending.barSettled(page);
const sendAndSettle = () => sending.sendAndSettle(page);

test('the answers of the service: the bar, the receipt, its variant and the journal row', async () => {
  const cases = [
    { name: 'ACSP released', answer: ({ body }) => ({ json: { ID: 'PMT-000031', UETR: UETR, txSts: 'ACSP', pain002: pain002({ status: 'ACSP', uetr: UETR, e2e: e2eOf(body) }) } }),
      bar: 'ok', text: /✅ Released by Bank Daduruz Uruv \(:8080\) to the interbank network[\s\S]*PMT-000031[\s\S]*ACSP/, status: 'ACSP', variant: 'released', book: 'Sent', badge: new RegExp(`Released to the interbank network · UETR ${UETR}`) },
    { name: 'ACSP without a UETR', answer: ({ body }) => ({ json: { ID: 'PMT-000032', txSts: 'ACSP', pain002: pain002({ status: 'ACSP', e2e: e2eOf(body) }) } }),
      bar: 'ok', status: 'ACSP', variant: 'released', book: 'Sent', badge: /^PMT-000032\s+ACSP\s+Released$/ },
    { name: 'no txSts', answer: { json: { payment: { ID: 'PMT-000033', State: 'QUEUED' } } },
      bar: 'wait', text: /📥 Received by Daduruz Uruv \(:8080\), under officer review[\s\S]*pain\.002 status: QUEUED/, status: 'PDNG', variant: 'review', book: 'Hold' },
    { name: 'RJCT', answer: ({ body }) => ({ json: { ID: 'PMT-000034', txSts: 'RJCT', reasonName: 'Account closed', pain002: pain002({ status: 'RJCT', addtl: 'Beneficiary account closed (AC04)', e2e: e2eOf(body) }) } }),
      bar: 'bad', text: /❌ Rejected by Bank Daduruz Uruv \(:8080\)[\s\S]*Reason: Account closed/, status: 'RJCT', variant: 'rejected', book: 'Hold', box: /Account closed - Beneficiary account closed \(AC04\)/, human: 'Rejected: Account closed - Beneficiary account closed (AC04)' },
    // Accepted in words only: the message may be booked, so nothing says it was.
    { name: 'accepted, answer not JSON', answer: { status: 202, text: 'queued' },
      bar: 'unknown', text: /^⚠ Outcome unknown[\s\S]*is no receipt: its answer is not a JSON receipt/, notice: /^⚠ Outcome unknown/ },
    { name: 'refused with a web page', answer: { status: 503, text: '<html><body><h1>Service Unavailable</h1></body></html>' },
      bar: 'error', text: /^❌ Daduruz Uruv Reject: <html><body><h1>Service Unavailable/, notice: /^❌ Daduruz Uruv Reject:/ },
    { name: 'nothing listening', down: true,
      bar: 'error', text: /^❌ Daduruz Uruv unreachable: nothing was sent\. Daduruz Uruv unreachable \(http:\/\/127\.0\.0\.1:8080\): /, notice: /^❌ Daduruz Uruv unreachable: nothing was sent/ },
  ];
  for (const c of cases) {
    officer.reset();
    if (c.down) await officer.stop(); else officer.answer('messages', c.answer);
    await afterRun(page, () => hook(page, 'scenario-DE').click());
    const e2e = await page.inputValue('#E2E');
    const rowsBefore = (await stored()).length;
    await sendAndSettle();
    const bar = hook(page, 'officer-bar');
    assert.equal(await bar.getAttribute('data-state'), c.bar, c.name);
    if (c.text) assert.match(await bar.innerText(), c.text, c.name);
    if (c.down) officer = await startOfficer();
    if (c.notice) {
      assert.match(await notes.last(), c.notice, c.name);
      assert.equal((await stored()).length, rowsBefore, `${c.name}: no journal row`);
      continue;
    }
    const sent = officer.of('messages')[0];
    assert.equal(sent.url, '/api/messages?channel=CLIENT', c.name);
    assert.equal(sent.headers['x-vel-key'], 'xyz', `${c.name}: the terminal's configured officer key`);
    assert.equal(sent.body, (await page.evaluate(() => state.last.pain001_xml)).trim(), c.name);
    assert.equal(await hook(page, 'tab-receipt').getAttribute('data-active'), 'true', c.name);
    assert.equal(await hook(page, 'receipt-status').getAttribute('data-status'), c.status, c.name);
    assert.equal(await hook(page, 'receipt-box').getAttribute('data-variant'), c.variant, c.name);
    if (c.badge) assert.match(await hook(page, 'receipt-status').innerText(), c.badge, c.name);
    if (c.box) assert.match(await hook(page, 'receipt-box').innerText(), c.box, c.name);
    assert.equal(await page.locator('#receiptPill').innerText(), c.status, c.name);
    const row = (await stored()).find((r) => r.e2e === e2e);
    assert.ok(row, `${c.name}: journal row for ${e2e}`);
    assert.deepEqual([row.txSts, row.book], [c.status, c.book], c.name);
    if (c.human) assert.equal(row.statusHuman, c.human, c.name);
    assert.match(await notes.last(), /^(✅|📥|❌) .* \(:8080\).*: PMT-\d+ · pain\.002\.001\.10 received$/, c.name);
  }
});

test('the real service: a payment without blocking findings comes back ACWC and Ready; a message the schema refuses is refused with the reason', async () => {
  await officer.stop();
  const service = await startOfficerService({ terminalPort: terminal.port });
  try {
    await afterRun(page, () => hook(page, 'scenario-GEL').click());
    const e2e = await page.inputValue('#E2E');
    await sendAndSettle();
    assert.equal(await hook(page, 'officer-bar').getAttribute('data-state'), 'wait', await hook(page, 'officer-bar').innerText());
    assert.match(await hook(page, 'officer-bar').innerText(), /✅ Accepted by Bank Daduruz Uruv \(:8080\)[\s\S]*PMT-\d{6}[\s\S]*ACWC/);
    assert.equal(await hook(page, 'receipt-status').getAttribute('data-status'), 'ACWC');
    assert.equal(await hook(page, 'receipt-box').getAttribute('data-variant'), 'awaiting');
    assert.equal(await hook(page, 'receipt-stamp').getAttribute('data-tone'), 'wait', 'no green stamp before release');
    const row = (await stored()).find((r) => r.e2e === e2e);
    assert.deepEqual([row?.txSts, row?.book], ['ACWC', 'Ready']);

    // A message whose payment method the schema does not know, sent within
    // the same second: its identification is its own all the same.
    await afterRun(page, () => hook(page, 'scenario-DE').click());
    const rowsBefore = (await stored()).length;
    await page.evaluate(() => { state.last.pain001_xml = state.last.pain001_xml.replace('<PmtMtd>TRF</PmtMtd>', '<PmtMtd>XYZ</PmtMtd>'); });
    await sendAndSettle();
    assert.equal(await hook(page, 'officer-bar').getAttribute('data-state'), 'error');
    assert.match(await hook(page, 'officer-bar').innerText(), /^❌ Daduruz Uruv Reject: not a valid pain\.001\.001\.09 message: .*PmtMtd/);
    assert.equal((await stored()).length, rowsBefore, 'no journal row');
  } finally {
    await service.stop();
    officer = await startOfficer();
  }
});

test('both send buttons stay disabled for the call; a double click sends once; the same payment twice is one row', async () => {
  let n = 40;
  officer.answer('messages', ({ body }) => ({ delay: 700, json: { ID: `PMT-0000${n++}`, txSts: 'ACSP', EndToEndID: e2eOf(body) } }));
  await afterRun(page, () => hook(page, 'scenario-TR').click());
  const e2e = await page.inputValue('#E2E');
  const before = (await stored()).length;
  const answered = page.waitForResponse((r) => r.url().endsWith('/api/ge/dispatch-officer'));
  await hook(page, 'send').first().dblclick();
  await page.evaluate(() => window.dispatchToOfficerCore());
  assert.deepEqual(await hook(page, 'send').evaluateAll((bs) => bs.map((b) => b.disabled)), [true, true]);
  assert.equal(await hook(page, 'officer-bar').getAttribute('data-state'), 'busy');
  assert.match(await hook(page, 'officer-bar').innerText(), /^⏳ Sending pain\.001\.001\.09 to Daduruz Uruv \(http:\/\/127\.0\.0\.1:8080\/api\/messages\)…$/);
  await answered;
  await barSettled();
  assert.equal(officer.of('messages').length, 1);
  assert.deepEqual(await hook(page, 'send').evaluateAll((bs) => bs.map((b) => b.disabled)), [false, false]);

  await hook(page, 'send').last().click();
  await page.waitForFunction(() => document.querySelector('#receiptRef').value === 'PMT-000041');
  const rows = await stored();
  assert.equal(rows.length, before + 1);
  assert.deepEqual(rows.filter((r) => r.e2e === e2e).map((r) => r.id), ['PMT-000041']);
  assert.equal(await page.locator('#journalCount').innerText(), String(before + 1));
});

test('sending needs a processed payment: with only the local preview nothing goes out', async () => {
  const { page: offline, context } = await openPage(browser, terminal.base, {
    beforeLoad: (p) => p.route('**/api/ge/process', (r) => r.abort()),
  });
  const dispatches = [];
  offline.on('request', (r) => { if (r.url().includes('/dispatch-officer')) dispatches.push(r.url()); });
  assert.equal(await hook(offline, 'engine').innerText(), 'Web Standalone');
  assert.deepEqual(await hook(offline, 'send').evaluateAll((bs) => bs.map((b) => b.disabled)), [true, true]);
  assert.equal(await hook(offline, 'send-reason').first().textContent(), 'Nothing to send yet: the core has not processed this payment.');
  await offline.evaluate(() => window.dispatchToOfficerCore());
  assert.deepEqual(dispatches, []);
  assert.equal(await hook(offline, 'officer-bar').isVisible(), false);
  assert.deepEqual(officer.of('messages'), []);

  // With no reference anywhere the refresh asks for one.
  await hook(offline, 'output-toggle').click();
  await hook(offline, 'tab-receipt').click();
  await hook(offline, 'receipt-ref').fill('  ');
  const offlineNotes = await watchNotices(offline);
  assert.equal(await offlineNotes.after(() => hook(offline, 'receipt-refresh').click()), 'Enter PMT-xxxxxx ID');
  await context.close();
});

test('refreshing a receipt: the reference asked for, a refusal, and a service that never answers', async () => {
  officer.answer('pacs002', ({ param }) => (param === 'PMT-000031'
    ? { json: { ID: 'PMT-000031', UETR, txSts: 'ACSC', pain002: pain002({ status: 'ACSC', uetr: UETR }) } }
    : { status: 404, text: `payment ${param} not found` }));
  const facts = await page.evaluate(() => window.pollOfficerPain002(' PMT-000031 '));
  assert.equal(facts.status, 'ACSC');
  assert.equal(officer.of('pacs002')[0].url, '/api/payments/PMT-000031/pacs002');
  assert.equal(await hook(page, 'receipt-status').getAttribute('data-status'), 'ACSC');
  assert.equal(await hook(page, 'receipt-box').getAttribute('data-variant'), 'settled');
  assert.equal(await notes.last(), '📨 Updated pain.002.001.10 for PMT-000031 · ACSC');

  await hook(page, 'receipt-ref').fill('PMT-404/7');
  await hook(page, 'receipt-refresh').click();
  const refused = await notes.waitFor(/not found/);
  assert.equal(officer.of('pacs002')[1].param, 'PMT-404/7', 'a slash stays inside the one path segment');
  assert.equal(refused, '❌ payment PMT-404/7 not found');
  assert.equal(await hook(page, 'receipt-status').getAttribute('data-status'), 'ACSC', 'the shown receipt stays');

  officer.answer('pacs002', { hang: true });
  const started = Date.now();
  const result = await page.evaluate(() => window.pollOfficerPain002('PMT-000031'));
  assert.equal(result, null);
  assert.ok(Date.now() - started < 20000, 'the page gives up in bounded time');
  assert.match(await notes.last(), /^❌ Daduruz Uruv unreachable: /);
  assert.equal(await hook(page, 'receipt-refresh').isDisabled(), false);
});

test('the receipt: raw XML behind its toggle, saved as its artifact, printed alone, in the page language', async () => {
  officer.answer('pacs002', { json: { ID: 'PMT-000031', UETR, txSts: 'ACSP', pain002: pain002({ status: 'ACSP', uetr: UETR }),
    Debtor: { Name: 'შპს ქართლი ტრეიდი', OrgID: '204876543', Account: 'GE61TB7777777777777777', Address: { StreetName: 'Rustaveli Ave', Building: '12', TownName: 'Tbilisi' } },
    Creditor: { Name: 'Isar Praezisionstechnik GmbH', Account: 'DE89370400440532013000', Address: { TownName: 'Munich', Country: 'DE' } },
    DebtorAgent: { BIC: 'TBCBGE22', Name: 'JSC TBC Bank' }, CreditorAgent: { BIC: 'DEUTDEMM' }, Amount: { Minor: 8500000, CCY: 'EUR' }, PurposeCode: 'GDDS', CategoryPurpose: 'SUPP' } });
  await page.evaluate(() => window.pollOfficerPain002('PMT-000031'));
  const receipt = hook(page, 'receipt');
  const text = await receipt.innerText();
  for (const part of ['Official bank payment status receipt', 'DU-P002-0031', '2026-10-16 10:15:00 UTC', 'JSC TBC BANK / VEL-TIRA DADURUZ URUV',
    '85\u00a0000.00 EUR', 'Rustaveli Ave, 12, Tbilisi, GE', 'Munich, DE', 'GDDS / SUPP', 'Ref: PMT-000031', UETR]) {
    assert.ok(text.includes(part), `receipt shows ${part}`);
  }
  assert.equal(await hook(page, 'receipt-archive').count(), 0, 'no file is named before it exists');
  assert.equal(await hook(page, 'receipt-xml').isVisible(), false);
  await hook(page, 'receipt-xml-toggle').click();
  assert.deepEqual(await axeViolations(page), [], 'receipt tab');
  assert.equal(await hook(page, 'receipt-xml').textContent(), pain002({ status: 'ACSP', uetr: UETR }).trim());
  assert.equal(await hook(page, 'artifact-name').innerText(), 'pain.002.001.10_PMT-000031.xml');
  await hook(page, 'act-save').click();
  await notes.waitFor(/^Saved: .*pain\.002/);
  const saved = fs.readFileSync(`${terminal.home}/Downloads/pain.002.001.10_PMT-000031.xml`, 'utf8');
  assert.match(saved, /<OrgnlUETR>5e1f6c2a/);
  assert.match(await hook(page, 'receipt-archive').innerText(), /Downloads\/pain\.002\.001\.10_PMT-000031\.xml$/, 'the footer names the file once it exists');

  await page.evaluate(() => document.body.classList.add('print-receipt'));
  await page.emulateMedia({ media: 'print' });
  const visible = await page.evaluate(() => ['#printOrder', '#receiptView', '#receiptXml', '.receipt-tools', '.topbar', '#officerBar']
    .map((s) => { const el = document.querySelector(s); return [s, !!el && el.getBoundingClientRect().height > 0]; }));
  assert.deepEqual(Object.fromEntries(visible), { '#printOrder': false, '#receiptView': true, '#receiptXml': false, '.receipt-tools': false, '.topbar': false, '#officerBar': false });
  const pdf = await page.pdf({ format: 'A4', printBackground: true });
  assert.equal((pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length, 1, 'the receipt fits one A4 page');
  await page.emulateMedia({ media: 'screen' });
  await page.evaluate(() => document.body.classList.remove('print-receipt'));

  await hook(page, 'lang-ru').click();
  assert.match(await hook(page, 'receipt').innerText(), /Официальная квитанция банка о статусе платежа/);
  await hook(page, 'lang-en').click();
});
