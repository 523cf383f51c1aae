// The 1C / Balance dialog and the invoice and QR dialog: samples, exports,
// documents made here (DOCX, PDF), pasted QR texts, and what a bad file does.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { hook, settled, afterRun } = require('./lib/browser');
const { axeViolations } = require('./lib/axe');
const { makeDocx, makePdf } = require('./lib/documents');
const { watchNotices } = require('./lib/notices');

const suite = terminalSuite({ open: true });
let page; let notes;
before(async () => {
  ({ page } = await suite.ready);
  notes = await watchNotices(page);
});

const INVOICE = [
  'COMMERCIAL INVOICE', 'Invoice No: DX-2026-0042', 'Date: 02.11.2026', 'Amount Due: EUR 12,345.60', '',
  'SELLER', 'Name: Alpenblick Maschinenbau GmbH', 'Address: Leopoldstrasse 112, 80802 Munich, Germany',
  'IBAN: DE89 3704 0044 0532 0130 00', 'BIC: DEUTDEMM', '',
  'BUYER', 'Name: Kartli Trade LLC', 'Tax code: 204876543', 'IBAN: GE61TB7777777777777777', '',
  'DESCRIPTION', 'Spare parts for packaging line, order PO-5521',
];
const EPC = 'BCD\n002\n1\nSCT\nCOBADEFF\nNeckar Logistik GmbH\nDE89370400440532013000\nEUR1500.00\nGDDS\nNL-7781\nFreight Hamburg-Poti';

const formValues = () => page.evaluate(() => Object.fromEntries($$('.form-area input, .form-area select, .form-area textarea')
  .map((e) => [e.id, e.type === 'checkbox' ? e.checked : e.value])));
const lastNotice = () => notes.last();
const answerOf = (route) => page.waitForResponse((r) => r.url().endsWith(route)).then((r) => r.json());

async function openDialogOf(name) {
  if (!(await hook(page, `${name}-dialog`).isVisible())) await hook(page, `${name}-open`).click();
}

test('the 1C and Balance samples fill the form and start a run', async () => {
  const cases = [
    { sample: '1c', first: /^1CClientBankExchange\nВерсияФормата=1\.03\n/, CdtrName: 'შპს ბათუმის ნავსადგური', Amount: '14200.00', Currency: 'GEL', Rail: 'ATS', IntrmyBic: '' },
    { sample: 'balance', first: /^\{\n {2}"payment_order"/, CdtrName: 'Bosphorus Tekstil A.S.', Amount: '45000.00', Currency: 'USD', Rail: 'SWIFT', IntrmyBic: 'CHASUS33' },
  ];
  for (const c of cases) {
    await openDialogOf('import');
    await hook(page, `import-sample-${c.sample}`).click();
    const text = await hook(page, 'import-text').inputValue();
    assert.match(text, c.first, c.sample);
    const posted = page.waitForRequest((r) => r.url().endsWith('/api/ge/1c-import'));
    const run = page.waitForResponse((r) => r.url().endsWith('/api/ge/process'));
    await hook(page, 'import-run').click();
    const request = await posted;
    assert.equal(request.postData(), text);
    assert.equal(request.headers()['content-type'], 'text/plain; charset=utf-8');
    await run;
    await settled(page);
    assert.equal(await hook(page, 'import-dialog').isVisible(), false, c.sample);
    assert.equal(await lastNotice(), 'Import applied');
    const form = await formValues();
    for (const id of ['CdtrName', 'Amount', 'Currency', 'Rail', 'IntrmyBic']) assert.equal(form[id], c[id], `${c.sample} ${id}`);
  }
});

// Everything a user may have put on the creditor side and into the
// parameters besides a scenario, so that an import has the most to replace.
const EXTRAS = {
  CdtrTIN: '101001000', TreasurySelect: '101001000', CdtrFloor: '3', CdtrRoom: '301', CdtrRawAddr: 'Leopoldstraße 112, 80802 München',
  IntrmyBic: 'COBADEFF', IntrmyName: 'COMMERZBANK AG (FRANKFURT)', TPName: 'Nino Beridze', TPCode: '01024054321',
  Priority: 'HIGH', Purpose: 'GDDS', CategoryPurpose: 'TREA', DocNo: '77',
};
// A 1C order to a payee at BYLADEM1 that names no bank, no street, no
// payer and no charges.
const ORDER_WITHOUT_BANK = [
  '1CClientBankExchange', 'СекцияДокумент=Платежное поручение', 'Номер=3307', 'Сумма=1250.00', 'Валюта=EUR',
  'Получатель=Bavaria Werkzeuge GmbH', 'ПолучательРасчСчет=DE89370400440532013000', 'ПолучательБИК=BYLADEM1',
  'СтранаПолучателя=DE', 'ГородПолучателя=Munich', 'НазначениеПлатежа=Rechnung 7781 Werkzeuge', 'КонецДокумента',
].join('\n');
// An invoice with a seller's name and IBAN only: no address, BIC or buyer.
const BARE_INVOICE = [
  'INVOICE', 'Invoice No: RT-5512', 'Amount Due: EUR 980.00', '', 'SELLER', 'Name: Rhein Textil GmbH',
  'IBAN: DE89 3704 0044 0532 0130 00', '', 'DESCRIPTION', 'Curtain fabric, order 5512',
].join('\n');

test('an import or an invoice replaces the payment on screen: nothing of the scenario stays on the creditor side', async () => {
  const cases = [
    {
      name: '1C order', scenario: 'DE', dialog: 'import', route: '/api/ge/1c-import', text: ORDER_WITHOUT_BANK,
      // The payer named nowhere in the order stays as the user typed it.
      keepsPayer: true,
      want: (p) => ({
        CdtrName: 'Bavaria Werkzeuge GmbH', CdtrAccount: 'DE89370400440532013000', CdtrBic: 'BYLADEM1', CdtrCountry: 'DE', CdtrCity: 'Munich',
        CdtrStreet: '', CdtrBuilding: '', CdtrPost: p.creditor.address.post_code, Amount: '1250.00', Currency: 'EUR', Rail: 'SWIFT',
        ChrgBr: 'SHAR', DocNo: '3307', Remittance: 'Rechnung 7781 Werkzeuge', Purpose: 'AUTO', CategoryPurpose: 'AUTO',
      }),
    },
    {
      name: 'invoice', scenario: 'AE', dialog: 'intake', route: '/api/ge/parse-invoice', text: BARE_INVOICE,
      want: (p) => ({
        CdtrName: 'Rhein Textil GmbH', CdtrAccount: 'DE89370400440532013000', CdtrBic: '', CdtrCountry: 'DE',
        CdtrCity: p.creditor.address.town_name, CdtrStreet: p.creditor.address.street_name, CdtrBuilding: p.creditor.address.building,
        CdtrPost: p.creditor.address.post_code, Amount: '980.00', Currency: 'EUR', Rail: 'SWIFT', ChrgBr: 'SHAR', DocNo: '1001',
        E2E: 'RT-5512', Remittance: 'Curtain fabric, order 5512',
        // The purpose guessed from the text stays AUTO, so that it follows the text.
        Purpose: 'AUTO', CategoryPurpose: 'AUTO',
      }),
    },
  ];
  for (const c of cases) {
    await afterRun(page, () => hook(page, `scenario-${c.scenario}`).click());
    await page.evaluate((extras) => { Object.entries(extras).forEach(([id, v]) => setVal(id, v)); setThirdParty(true); }, EXTRAS);
    const before = await formValues();

    await openDialogOf(c.dialog);
    await hook(page, `${c.dialog}-text`).fill(c.text);
    const answer = answerOf(c.route);
    const run = answerOf('/api/ge/process');
    await hook(page, `${c.dialog}-run`).click();
    const p = (await answer).payment;
    const result = await run;
    const processed = result.payment;
    await settled(page);
    // An intermediary that routing adds may be a branch of the same bank; only
    // the creditor's side must not carry the previous payment's bank.
    const withoutIntermediary = (text) => text.replace(/<IntrmyAgt1>[\s\S]*?<\/IntrmyAgt1>/g, '')
      .replace(/<myg:intermediaryBank(Code|Name)>[^<]*<\/myg:intermediaryBank\1>/g, '');
    for (const [message, text] of [['pain.001', result.pain001_xml], ['bank SOAP', result.tbc_soap]]) {
      assert.equal(withoutIntermediary(text).toUpperCase().includes(before.CdtrBank.toUpperCase()), false, `${c.name}: ${message} names the previous bank`);
    }
    const form = await formValues();

    // An intermediary that routing added stays out of the field (it is shown
    // as added by the next run); one the document names fills it.
    const routed = (p.decision_trail || []).some((d) => d.rule_id === 'GE.ROUTING.INTERMEDIARY_ADDED');
    const im = !routed && p.intermediary_agent ? p.intermediary_agent : { bic: '', name: '' };
    const want = {
      ...c.want(p),
      CdtrTIN: '', TreasurySelect: '', CdtrFloor: '', CdtrRoom: '', CdtrRawAddr: '',
      IntrmyBic: im.bic || '', IntrmyName: im.name || '',
      TP: false, TPName: '', TPCode: '', Priority: 'NORM', E2E: p.end_to_end_id, ExecDate: p.execution_date,
      // Left empty by the document, the bank field shows what the core
      // found for the new BIC, never the previous bank.
      CdtrBank: processed.creditor_agent.name || '',
    };
    for (const [id, value] of Object.entries(want)) assert.equal(form[id], value, `${c.name}: ${id} (was ${JSON.stringify(before[id])})`);
    if (c.keepsPayer) for (const id of ['DbtrName', 'DbtrTIN', 'DbtrAccount']) assert.equal(form[id], before[id], `${c.name}: ${id}`);
  }
});

test('a broken export, an empty one or a bad file shows the error in the dialog and leaves the form alone', async () => {
  const form = await formValues();
  const cases = [
    { file: { name: 'order.json', mimeType: 'application/json', buffer: Buffer.from('{"payment_order": ') }, error: /^invalid Balance JSON: / },
    { text: '   ', error: /^empty 1C \/ Balance payload$/ },
  ];
  for (const c of cases) {
    await openDialogOf('import');
    if (c.file) {
      await hook(page, 'import-file').setInputFiles(c.file);
      await page.waitForFunction((t) => document.querySelector('[data-test="import-text"]').value === t, c.file.buffer.toString());
    } else {
      await hook(page, 'import-text').fill(c.text);
    }
    await Promise.all([page.waitForResponse((r) => r.url().endsWith('/api/ge/1c-import')), hook(page, 'import-run').click()]);
    // The answer is read and shown a moment after it arrives.
    await page.waitForFunction(([src]) => new RegExp(src).test(document.querySelector('[data-test="import-msg"]').innerText), [c.error.source]);
    assert.match(await hook(page, 'import-msg').innerText(), c.error);
    assert.match(await hook(page, 'import-msg').getAttribute('class'), /\bbad\b/);
    assert.equal(await hook(page, 'import-dialog').isVisible(), true);
    assert.deepEqual(await formValues(), form);
  }
  assert.deepEqual(await axeViolations(page), [], 'import dialog');
  await page.keyboard.press('Escape');
});

test('the sample documents go through the first phase and report the address confidence', async () => {
  for (const doc of ['INV_DE', 'INV_GE_DOM', 'CTR_TR']) {
    await openDialogOf('import');
    const answer = answerOf('/api/ge/m2m/load-doc');
    await hook(page, `import-doc-${doc}`).click();
    const data = await answer;
    await page.waitForFunction(() => /loaded/.test(document.querySelector('[data-test="import-msg"]').textContent));
    assert.equal(await hook(page, 'import-msg').innerText(), `🤖 Phase 1 M2M loaded (${doc}) · Addr Conf: ${Math.round(data.address_conf_cdtr * 100)}%`);
    assert.equal((await formValues()).CdtrAccount, data.payment.creditor.account, doc);
  }
  await page.keyboard.press('Escape');
});

test('invoices as DOCX and PDF files made here, a text file and a pasted EPC text fill the form', async () => {
  const cases = [
    { name: 'DOCX', file: { name: 'invoice.docx', mimeType: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document', buffer: makeDocx(INVOICE) },
      notice: '[DOCX] 11 fields placed', Amount: '12345.60', CdtrName: 'Alpenblick Maschinenbau GmbH' },
    { name: 'PDF', file: { name: 'invoice.pdf', mimeType: 'application/pdf', buffer: makePdf(INVOICE) },
      notice: '[PDF] 11 fields placed', Amount: '12345.60', CdtrName: 'Alpenblick Maschinenbau GmbH' },
    { name: 'text file', file: { name: 'qr.txt', mimeType: 'text/plain', buffer: Buffer.from(EPC) }, readsText: true,
      notice: '[QR_EPC_SEPA] 7 fields placed', Amount: '1500.00', CdtrName: 'Neckar Logistik GmbH' },
    { name: 'pasted EPC', text: EPC, notice: '[QR_EPC_SEPA] 7 fields placed', Amount: '1500.00', CdtrName: 'Neckar Logistik GmbH' },
  ];
  for (const c of cases) {
    await openDialogOf('intake');
    await hook(page, 'intake-text').fill('');
    if (c.file) await hook(page, 'intake-file').setInputFiles(c.file);
    if (c.text) await hook(page, 'intake-text').fill(c.text);
    if (c.readsText) await page.waitForFunction((t) => document.querySelector('[data-test="intake-text"]').value === t, EPC);
    if (c.file && !c.readsText) await page.waitForFunction(() => /File ready/.test(document.querySelector('[data-test="intake-msg"]').textContent));
    const posted = page.waitForRequest((r) => r.url().endsWith('/api/ge/parse-invoice'));
    const run = page.waitForResponse((r) => r.url().endsWith('/api/ge/process'));
    await hook(page, 'intake-run').click();
    const body = JSON.parse((await posted).postData());
    if (c.file && !c.readsText) {
      assert.equal(body.filename, c.file.name, c.name);
      assert.equal(body.raw_text, '', c.name);
      assert.equal(Buffer.from(body.file_base64.split('base64,')[1], 'base64').equals(c.file.buffer), true, `${c.name}: the file travels whole`);
    } else {
      assert.equal(body.raw_text, EPC, c.name);
      assert.equal(body.file_base64, '', c.name);
    }
    await run;
    await settled(page);
    assert.equal(await hook(page, 'intake-dialog').isVisible(), false, c.name);
    assert.equal(await lastNotice(), c.notice, c.name);
    const form = await formValues();
    assert.equal(form.CdtrAccount, 'DE89370400440532013000', c.name);
    assert.equal(form.Amount, c.Amount, c.name);
    if (c.CdtrName) assert.equal(form.CdtrName, c.CdtrName, c.name);
    await hook(page, 'intake-file').setInputFiles([]);
  }
});

// A 1x1 PNG: enough for the browser to open it as a picture.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

test('a picture of a QR code: read by the browser\'s detector and extracted at once, else sent as it is', async () => {
  await openDialogOf('intake');
  await page.evaluate((epc) => {
    window.BarcodeDetector = class { async detect(image) { return image.width === 1 ? [{ rawValue: epc }] : []; } };
  }, EPC);
  const posted = page.waitForRequest((r) => r.url().endsWith('/api/ge/parse-invoice'));
  await hook(page, 'intake-file').setInputFiles({ name: 'qr.png', mimeType: 'image/png', buffer: PNG });
  assert.equal(JSON.parse((await posted).postData()).raw_text, EPC);
  await page.waitForFunction(() => !document.querySelector('[data-test="intake-dialog"]').open);
  assert.equal(await lastNotice(), '[QR_EPC_SEPA] 7 fields placed');

  await page.evaluate(() => { delete window.BarcodeDetector; });
  await openDialogOf('intake');
  await hook(page, 'intake-text').fill('');
  await hook(page, 'intake-file').setInputFiles({ name: 'scan.png', mimeType: 'image/png', buffer: PNG });
  await page.waitForFunction(() => /File ready/.test(document.querySelector('[data-test="intake-msg"]').textContent));
  let body = null;
  await page.route('**/api/ge/parse-invoice', (route) => {
    body = JSON.parse(route.request().postData());
    return route.fulfill({ status: 400, json: { ok: false, error: 'no payment QR code in the picture' } });
  });
  await hook(page, 'intake-run').click();
  await page.waitForFunction(() => /^✗ /.test(document.querySelector('[data-test="intake-msg"]').textContent));
  await page.unroute('**/api/ge/parse-invoice');
  assert.deepEqual(body, { filename: 'scan.png', raw_text: '', file_base64: `data:image/png;base64,${PNG.toString('base64')}` });
  assert.equal(await hook(page, 'intake-msg').innerText(), '✗ no payment QR code in the picture');
  await hook(page, 'intake-file').setInputFiles([]);
  await page.keyboard.press('Escape');
});

test('a file the intake cannot read, or nothing at all, leaves the form alone', async () => {
  const form = await formValues();
  await openDialogOf('intake');
  await hook(page, 'intake-text').fill('');
  const requests = [];
  page.on('request', (r) => { if (r.url().endsWith('/api/ge/parse-invoice')) requests.push(r); });
  await hook(page, 'intake-run').click();
  assert.equal(await hook(page, 'intake-msg').innerText(), 'Paste a text or choose a file first.');
  assert.equal(requests.length, 0, 'nothing is sent');

  await hook(page, 'intake-file').setInputFiles({ name: 'contract.docx', mimeType: 'application/octet-stream', buffer: Buffer.from('this is not a zip archive') });
  await page.waitForFunction(() => /File ready/.test(document.querySelector('[data-test="intake-msg"]').textContent));
  await Promise.all([page.waitForResponse((r) => r.url().endsWith('/api/ge/parse-invoice')), hook(page, 'intake-run').click()]);
  // The answer is read and shown a moment after it arrives.
  await page.waitForFunction(() => !/^⏳/.test(document.querySelector('[data-test="intake-msg"]').innerText));
  assert.match(await hook(page, 'intake-msg').innerText(), /^✗ open \.docx zip: /);
  assert.equal(await hook(page, 'intake-dialog').isVisible(), true);
  assert.deepEqual(await formValues(), form);
  await hook(page, 'intake-file').setInputFiles([]);
  await page.keyboard.press('Escape');
});

test('a sample text shows its report: preview, format and fields, and the payment QR (the scannable one when given)', async () => {
  await openDialogOf('intake');
  const answer = answerOf('/api/ge/parse-invoice');
  await hook(page, 'intake-sample-QR_EPC_DE').click();
  const data = await answer;
  await page.waitForFunction(() => /QR_EPC_SEPA/.test(document.querySelector('[data-test="intake-msg"]').textContent));
  assert.equal(await hook(page, 'intake-preview').textContent(), data.report.raw_text_preview);
  assert.equal((await hook(page, 'intake-msg').innerText()).replace(/\s+/g, ' '), `[QR_EPC_SEPA] ${data.report.extracted_fields.join(' ')}`);
  assert.equal(await page.locator('#intakeQr figcaption').innerText(), 'ISO / EPC Payment QR');
  assert.equal((await formValues()).CdtrAccount, data.payment.creditor.account);
  assert.deepEqual(await axeViolations(page), [], 'intake dialog with a report');

  const scannable = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 21 21"><rect width="7" height="7"/></svg>';
  await page.route('**/api/ge/parse-invoice', async (route) => {
    const res = await route.fetch();
    const json = await res.json();
    json.report.qr_code_svg = scannable;
    await route.fulfill({ response: res, json });
  });
  await hook(page, 'intake-sample-RAW_INV_DE').click();
  await page.waitForFunction(() => /INVOICE_TEXT/.test(document.querySelector('[data-test="intake-msg"]').textContent));
  const src = await page.locator('#intakeQr img').getAttribute('src');
  assert.equal(Buffer.from(src.split('base64,')[1], 'base64').toString('utf8'), scannable);
  await page.unroute('**/api/ge/parse-invoice');
  await page.keyboard.press('Escape');
});
