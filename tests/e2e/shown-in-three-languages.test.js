// What the terminal shows an accountant, in English, Vovizazn and Russian:
// the journal (fee totals per currency, every text in the page's language,
// the Russian page keeping its fixed texts), what each pain.002 status
// means on the receipt (no green stamp before release, the payer's own
// bank in the header, only files that exist named), and the smaller
// things: a post code typed over the town's, error notices that stay, an
// intake's guessed purpose kept as AUTO, an imported amount with zero
// decimals. Screenshots of the journal and the receipt in each language.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { terminalSuite } = require('./lib/suite');
const { hook, afterRun, settled, shotPath, openPage } = require('./lib/browser');

const suite = terminalSuite({ open: true });
let page;
before(async () => {
  ({ page } = await suite.ready);
});

const LANGS = ['en', 'ka', 'ru'];
const kpi = (name) => hook(page, `journal-kpi-${name}`).locator('.kpi-value').innerText();
const statusOf = (id) => page.locator(`[data-test="journal-row"][data-id="${id}"] [data-test="journal-status"] .sub`).innerText();

// Rows as the service's payments list and a receipt give them.
async function fillJournal() {
  await page.evaluate(() => {
    const payments = [
      { ID: 'PMT-000201', CreatedAt: '2026-11-02T09:30:00Z', EndToEndID: 'E2E-201', Rail: 'SWIFT', Creditor: { Name: 'Isar Praezisionstechnik GmbH' },
        CreditorAgent: { BIC: 'DEUTDEMM' }, Amount: { Minor: 8500000, CCY: 'EUR' }, book: 'Sent', BookedCharges: [{ amt: '12.00', ccy: 'EUR', ref: 'FEE-201' }] },
      { ID: 'PMT-000202', CreatedAt: '2026-11-02T10:00:00Z', EndToEndID: 'E2E-202', Rail: 'SWIFT', Creditor: { Name: 'Isar Praezisionstechnik GmbH' },
        Amount: { Minor: 150000, CCY: 'EUR' }, book: 'Ready', BookedCharges: [{ amt: '1.50', ccy: 'EUR', ref: 'FEE-202' }] },
      { ID: 'PMT-000203', CreatedAt: '2026-11-03T08:00:00Z', Rail: 'ATS', BatchID: 'B-9', Creditor: { Name: 'შპს ბათუმის ნავსადგური' },
        Amount: { Minor: 1450000, CCY: 'GEL' }, book: 'Hold', Findings: [{ Severity: 'BLOCK', Message: 'Treasury code missing' }],
        BookedCharges: [{ amt: '1.00', ccy: 'GEL', ref: 'FEE-203' }] },
      { ID: 'PMT-000204', CreatedAt: '2026-11-03T09:00:00Z', Rail: 'SWIFT', Amount: { Minor: 4500000, CCY: 'USD' }, book: 'Done',
        BookedCharges: [{ amt: '15.21', ccy: 'USD', ref: 'FEE-204' }] },
    ];
    journal.officerFees = [];
    replaceJournal(payments.map(rowFromOfficerPayment), journal.version);
    upsertJournalRow(rowFromReceipt({ ID: 'PMT-000205', EndToEndID: 'E2E-205', txSts: 'RJCT', reasonName: 'Account closed', Note: 'beneficiary moved banks',
      Amount: { Minor: 99900, CCY: 'GEL' }, BookedCharges: [{ amt: '1.00', ccy: 'GEL', ref: 'FEE-205' }] }));
  });
}

test('the journal: fees summed per currency, and every text in the page\'s language', async () => {
  await fillJournal();
  const want = {
    en: { open: 'Journal 5', title: 'Accountant\'s journal', rows: '5 payments', receipts: '3 receipts', revisions: '2 payments',
      sent: 'Accepted by the bank and sent to the interbank network', hold: 'Under revision: Treasury code missing',
      rejected: 'Rejected: Account closed - beneficiary moved banks', fee: 'Bank fee for payment PMT-000201 → Isar Praezisionstechnik GmbH',
      heading: 'Beneficiary', batch: 'Montran ATS · batch B-9', tab: 'Receipts' },
    ka: { open: 'ჟურნალი 5', title: 'ბუღალტრის ჟურნალი', rows: '5 გადახდა', receipts: '3 ქვითარი', revisions: '2 გადახდა',
      sent: 'ბანკმა მიიღო და გაგზავნა ბანკთაშორის ქსელში', hold: 'გადასამუშავებელია: Treasury code missing',
      rejected: 'უარყოფილია: Account closed - beneficiary moved banks', fee: 'ბანკის საკომისიო გადახდისთვის PMT-000201 → Isar Praezisionstechnik GmbH',
      heading: 'მიმღები', batch: 'Montran ATS · პაკეტი B-9', tab: 'ქვითრები' },
    // The Russian page keeps the journal's fixed Russian texts.
    ru: { open: 'Журнал 5', title: 'Журнал бухгалтера', rows: '5 платежей', receipts: '3 квитанции', revisions: '2 платежа',
      sent: 'Принят банком и отправлен в межбанковскую сеть', hold: 'На доработке: Treasury code missing',
      rejected: 'Отклонён банком: Account closed - beneficiary moved banks', fee: 'Комиссия банка за платёж PMT-000201 → Isar Praezisionstechnik GmbH',
      heading: 'Получатель', batch: 'Montran ATS · Пакет B-9', tab: 'Квитанции' },
  };
  for (const lang of LANGS) {
    const w = want[lang];
    await hook(page, `lang-${lang}`).click();
    assert.match(await hook(page, 'journal-open').innerText(), new RegExp(`${w.open.replace(' ', '\\s+')}$`), lang);
    await page.evaluate(() => { journal.officerFees = []; document.getElementById('journal').showModal(); renderJournal(); });
    assert.match(await page.locator('#journalTitle').innerText(), new RegExp(w.title), lang);
    assert.deepEqual([await kpi('rows'), await kpi('receipts'), await kpi('revisions')], [w.rows, w.receipts, w.revisions], lang);
    // 12.00 + 1.50 EUR stay euro; GEL and USD each on their own.
    assert.equal(await kpi('fees'), '2.00 GEL + 13.50 EUR + 15.21 USD', lang);
    assert.equal(await statusOf('PMT-000201'), w.sent, lang);
    assert.equal(await statusOf('PMT-000203'), w.hold, lang);
    assert.equal(await statusOf('PMT-000205'), w.rejected, lang);
    assert.ok((await hook(page, 'journal').innerText()).includes(w.batch), `${lang}: ${w.batch}`);
    assert.ok((await page.locator('.journal-table thead').innerText()).includes(w.heading), lang);
    assert.match(await hook(page, 'journal-tab-receipts').innerText(), new RegExp(w.tab), lang);
    await page.locator('#journal').screenshot({ path: shotPath(`journal-${lang}`) });
    await hook(page, 'journal-tab-fees').click();
    assert.match(await page.locator('[data-test="journal-row"]', { hasText: 'PMT-000201' }).innerText(), new RegExp(w.fee), lang);
    await hook(page, 'journal-tab-all').click();
    await hook(page, 'journal-close').click();
  }
  await hook(page, 'lang-en').click();
  // The export speaks the page's language too.
  assert.match(await page.evaluate(() => journalCsv(journalRows())), /"RJCT";"Rejected: Account closed - beneficiary moved banks"/);
});

// A pain.002 report as the service writes it.
const pain002 = (status, uetr = '') => `<Document xmlns="urn:iso:std:iso:20022:tech:xsd:pain.002.001.10"><CstmrPmtStsRpt>
<GrpHdr><MsgId>DU-P002-0050</MsgId><CreDtTm>2026-11-02T10:15:00+00:00</CreDtTm></GrpHdr><OrgnlPmtInfAndSts><TxInfAndSts>
<OrgnlEndToEndId>E2E-250</OrgnlEndToEndId>${uetr ? `<OrgnlUETR>${uetr}</OrgnlUETR>` : ''}<TxSts>${status}</TxSts></TxInfAndSts></OrgnlPmtInfAndSts></CstmrPmtStsRpt></Document>`;
const RECORD = {
  ID: 'PMT-000250', EndToEndID: 'E2E-250', Amount: { Minor: 1450000, CCY: 'GEL' },
  Debtor: { Name: 'შპს ქართლი ტრეიდი', OrgID: '204876543', Account: 'GE59BG0000000123456789', Address: { StreetName: 'Rustaveli Ave', Building: '12', TownName: 'Tbilisi' } },
  DebtorAgent: { BIC: 'BAGAGE22', Name: 'JSC Bank of Vovizaz' },
  Creditor: { Name: 'შპს ბათუმის ნავსადგური', Account: 'GE29TB7000000000000001', Address: { TownName: 'Batumi', Country: 'GE' } },
  PurposeCode: 'TRAD', CategoryPurpose: 'CORT',
};

test('the receipt says what each status means; the header names the payer\'s bank; no file is named that does not exist', async () => {
  await hook(page, 'output-toggle').click();
  const cases = [
    { status: 'ACWC', variant: 'awaiting', tone: 'wait', en: 'Accepted, awaiting release', ka: 'მიღებულია, ელოდება გაშვებას', ru: 'Принят банком, ожидает выпуска' },
    { status: 'ACSP', variant: 'released', tone: 'ok', en: 'Released', ka: 'გაგზავნილია ბანკთაშორის ქსელში', ru: 'Принят банком и отправлен в межбанковскую сеть', uetr: '5e1f6c2a-7b3d-4c8e-9f10-a1b2c3d4e5f6' },
    { status: 'ACSC', variant: 'settled', tone: 'ok', en: 'Settled', ka: 'შესრულებულია', ru: 'Исполнен' },
    { status: 'PDNG', variant: 'review', tone: 'wait', en: 'Under review', ka: 'განხილვაშია', ru: 'На проверке у офицера банка' },
    { status: 'RJCT', variant: 'rejected', tone: 'bad', en: 'Rejected: Account closed - beneficiary moved banks',
      ka: 'უარყოფილია: Account closed - beneficiary moved banks', ru: 'Отклонён банком: Account closed - beneficiary moved banks',
      extra: { stsRsn: 'AC04', reasonName: 'Account closed', Note: 'beneficiary moved banks' } },
  ];
  for (const lang of LANGS) {
    await hook(page, `lang-${lang}`).click();
    for (const c of cases) {
      const record = { ...RECORD, txSts: c.status, pain002: pain002(c.status, c.uetr), ...(c.extra || {}) };
      const view = await page.evaluate((r) => { renderOfficerPain002(r); showTab('receipt'); return receiptStatusView(r); }, record);
      assert.deepEqual([view.status, view.tone, view.text], [c.status, c.tone, c[lang]], `${lang} ${c.status}`);
      assert.equal(await hook(page, 'receipt-box').getAttribute('data-variant'), c.variant, `${lang} ${c.status}`);
      assert.equal(await hook(page, 'receipt-stamp').getAttribute('data-tone'), c.tone, `${lang} ${c.status}: the stamp's colour`);
      assert.equal(await hook(page, 'receipt-status').getAttribute('data-tone'), c.tone, `${lang} ${c.status}`);
      const box = await hook(page, 'receipt-box').innerText();
      if (c.status === 'RJCT') assert.match(box, /Account closed - beneficiary moved banks/, lang);
      else assert.ok(box.includes(c[lang]), `${lang} ${c.status}: ${box}`);
      if (c.status === 'ACWC') {
        const bank = await hook(page, 'receipt-bank').innerText();
        assert.match(bank, /JSC BANK OF VOVIZAZ \/ VEL-TIRA DADURUZ URUV[\s\S]*BIC: BAGAGE22/, lang);
        assert.ok(!bank.includes('TBCBGE22'), `${lang}: not another bank's BIC`);
        assert.equal(await hook(page, 'receipt-archive').count(), 0, `${lang}: no archive file before it is saved`);
        await hook(page, 'receipt').screenshot({ path: shotPath(`receipt-${lang}`) });
      }
    }
  }
  await hook(page, 'lang-en').click();
});

test('a post code typed over the town\'s is not doubled; one that is not a Vovizazn post code is reported', async () => {
  await afterRun(page, () => hook(page, 'scenario-GEL').click());
  await page.fill('#DbtrCity', 'Tbilisi');
  await page.dispatchEvent('#DbtrCity', 'change');
  const filled = await page.inputValue('#DbtrPost');
  assert.match(filled, /^\d{4}$/, 'the town fills its post code');
  await page.click('#DbtrPost');
  await page.keyboard.press('End');
  await afterRun(page, () => page.keyboard.type('0108'));
  assert.equal(await page.inputValue('#DbtrPost'), '0108');
  assert.equal(await page.locator('[data-rule="GE.PMPG.POSTCODE_SHAPE"]').count(), 0);
  // Typed on after that, it is the user's own text: kept, and reported.
  await afterRun(page, () => page.keyboard.type('0108'));
  assert.equal(await page.inputValue('#DbtrPost'), '01080108');
  const finding = page.locator('[data-rule="GE.PMPG.POSTCODE_SHAPE"]');
  assert.equal(await finding.getAttribute('data-severity'), 'WARN');
  assert.notEqual(await hook(page, 'light').getAttribute('data-signal'), 'GREEN');
  for (const [lang, title] of [['ka', /საფოსტო ინდექსის ფორმა/], ['ru', /Почтовый индекс не того вида/], ['en', /Post code "01080108" does not have the shape of a GE post code/]]) {
    await hook(page, `lang-${lang}`).click();
    assert.match(await page.locator('[data-rule="GE.PMPG.POSTCODE_SHAPE"]').innerText(), title, lang);
  }
  await afterRun(page, () => page.fill('#DbtrPost', filled));
});

test('the rail that cannot carry the currency is blocked with its one-click fix, in each language', async () => {
  await afterRun(page, () => hook(page, 'scenario-DE').click());
  // A form left on ATS, then a euro amount: the rail stays where it was.
  await afterRun(page, () => page.selectOption('#Rail', 'ATS'));
  await afterRun(page, () => page.selectOption('#Currency', 'EUR'));
  const row = page.locator('[data-rule="GE.RAIL.CURRENCY_MISMATCH"]');
  assert.equal(await row.getAttribute('data-severity'), 'BLOCK');
  for (const [lang, text] of [['ka', /არხი ამ ვალუტას ვერ ატარებს/], ['ru', /Система расчётов не проводит эту валюту/], ['en', /Rail ATS carries GEL only; a EUR payment cannot be sent on it/]]) {
    await hook(page, `lang-${lang}`).click();
    assert.match(await row.innerText(), text, lang);
  }
  await afterRun(page, () => row.locator('[data-test="fix"]').click());
  assert.equal(await page.inputValue('#Rail'), 'SWIFT');
  assert.equal(await page.inputValue('#Currency'), 'EUR', 'the fix changes the rail, not the money');
  assert.equal(await row.count(), 0);
});

test('error notices stay until closed; others go', async () => {
  const { page: own, context } = await openPage(suite.browser, suite.terminal.base);
  await own.clock.install();
  await own.evaluate(() => { notice('❌ kept', 'bad'); notice('passing'); });
  await own.clock.runFor(6000);
  const texts = () => own.locator('[data-test="notice"]').allInnerTexts();
  assert.deepEqual(await texts(), ['❌ kept']);
  await own.locator('[data-test="notice-close"]').click();
  assert.deepEqual(await texts(), []);
  await context.close();
});

test('an invoice\'s guessed purpose stays AUTO and names the code it stands for', async () => {
  await hook(page, 'intake-open').click();
  await page.fill('#intakeText', [
    'COMMERCIAL INVOICE', 'Invoice No: INV-2026-0412', 'Amount Due: EUR 64,800.00', '',
    'SELLER', 'Name: Isar Praezisionstechnik GmbH', 'Address: Leopoldstrasse 112, 80802 Munich, Germany',
    'IBAN: DE89 3704 0044 0532 0130 00', 'BIC: DEUTDEMM', '',
    'DESCRIPTION: CNC machine parts under contract 14/09',
  ].join('\n'));
  await afterRun(page, () => hook(page, 'intake-run').click());
  assert.equal(await page.inputValue('#Purpose'), 'AUTO');
  assert.equal(await page.evaluate(() => state.last.payment.registers.purpose_code), 'GDDS');
  assert.match(await page.locator('#Purpose option[value="AUTO"]').innerText(), /^AUTO → GDDS/);
  assert.match(await hook(page, 'purpose-hint').innerText(), /GDDS/);
  // The guess follows the text.
  await afterRun(page, () => page.fill('#Remittance', 'Office rent for November 2026'));
  assert.equal(await page.evaluate(() => state.last.payment.registers.purpose_code), 'RENT');
});

test('an imported amount with zero decimals past the currency\'s is read exactly; one with more digits is named at the field', async () => {
  const imported = async (amount, currency) => {
    await page.evaluate(async ([a, c]) => {
      const text = ['1CClientBankExchange', 'СекцияДокумент=Платежное поручение', 'Номер=9', `Сумма=${a}`, `Валюта=${c}`,
        'Плательщик=შპს ქართლი ტრეიდი', 'ПлательщикИНН=204876543', 'ПлательщикРасчСчет=GE61TB7777777777777777',
        'Получатель=Tokyo Parts KK', 'ПолучательРасчСчет=1234567', 'ПолучательБИК=BOTKJPJT', 'СтранаПолучателя=JP', 'ГородПолучателя=Tokyo',
        'НазначениеПлатежа=Machine parts', 'КонецДокумента'].join('\n');
      const res = await apiPost('/api/ge/1c-import', text, { contentType: 'text/plain; charset=utf-8' });
      applyReturnedPayment(res.data.payment);
    }, [amount, currency]);
    await settled(page);
  };
  await afterRun(page, () => imported('1500.00', 'JPY'));
  assert.equal(await page.inputValue('#Amount'), '1500');
  assert.equal(await page.locator('[data-rule="GE.AMOUNT.UNREADABLE"]').count(), 0);
  await afterRun(page, () => imported('100.505', 'GEL'));
  assert.equal(await page.inputValue('#Amount'), '100.505');
  assert.match(await page.locator('[data-rule="GE.AMOUNT.UNREADABLE"]').innerText(), /The amount 100\.505 has more decimals than GEL has \(2\)/);
  assert.ok(fs.existsSync(shotPath('journal-en')), 'the journal was photographed');
});
