// The batch of a multi-document accounting export in the 1C / Balance
// dialog: a Windows-1251 file sent as it is, the table of orders in file
// order, loading one order, the batch pain.001 and the held list.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { terminalSuite } = require('./lib/suite');
const { hook, settled } = require('./lib/browser');
const { axeViolations } = require('./lib/axe');
const { watchNotices } = require('./lib/notices');

const suite = terminalSuite({ open: true });
let terminal; let page; let context; let notes;
before(async () => {
  ({ terminal, page, context } = await suite.ready);
  notes = await watchNotices(page);
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: terminal.base });
});

// Windows-1251 for the texts of these files: ASCII, А..я, Ё and ё.
function windows1251(text) {
  return Buffer.from(Array.from(text, (ch) => {
    const c = ch.codePointAt(0);
    if (c < 0x80) return c;
    if (c >= 0x410 && c <= 0x44f) return c - 0x410 + 0xc0;
    if (c === 0x401) return 0xa8;
    if (c === 0x451) return 0xb8;
    throw new Error(`not in Windows-1251: ${ch}`);
  }));
}

// A header with an account section, then an order abroad through an
// intermediary bank, a domestic order without one, and an order with no
// payee name and a wrong IBAN.
const EXPORT = [
  '1CClientBankExchange', 'ВерсияФормата=1.03', 'Кодировка=Windows', 'Отправитель=Бухгалтерия',
  'Получатель=Банк-клиент', 'ДатаСоздания=15.12.2026',
  'СекцияРасчСчет', 'РасчСчет=GE61TB7777777777777777', 'КонецРасчСчет',
  'СекцияДокумент=Платежное поручение', 'Номер=501', 'Сумма=1200.00', 'Валюта=USD', 'Плательщик=ООО Картли Трейд',
  'ПлательщикИНН=204876543', 'ПлательщикРасчСчет=GE61TB7777777777777777', 'ПлательщикБИК=TBCBGE22',
  'Получатель=Anadolu Lojistik A.S.', 'ПолучательРасчСчет=TR180006200119000006672315', 'ПолучательБИК=ISBKTRIS',
  'СтранаПолучателя=TR', 'ГородПолучателя=Istanbul', 'УлицаПолучателя=Ataturk Bulvari', 'ДомПолучателя=145',
  'ИндексПолучателя=34000', 'БанкПосредникБИК=CHASDEFX', 'БанкПосредникНаименование=J.P. MORGAN SE',
  'КодНазначения=GDDS', 'НазначениеПлатежа=Оплата по договору 5 за перевозку', 'КонецДокумента',
  'СекцияДокумент=Платежное поручение', 'Номер=502', 'Сумма=350.25', 'Валюта=GEL', 'Плательщик=ООО Картли Трейд',
  'ПлательщикИНН=204876543', 'ПлательщикРасчСчет=GE61TB7777777777777777', 'Получатель=ООО Бета',
  'ПолучательРасчСчет=GE59BG0000000123456789', 'ГородПолучателя=Tbilisi', 'УлицаПолучателя=Rustaveli Ave',
  'НазначениеПлатежа=Аренда офиса за декабрь', 'КонецДокумента',
  'СекцияДокумент=Платежное поручение', 'Номер=503', 'Сумма=10.00', 'Плательщик=ООО Картли Трейд',
  'ПлательщикИНН=204876543', 'ПлательщикРасчСчет=GE61TB7777777777777777',
  'ПолучательРасчСчет=GE11BG0000000001234567', 'КонецДокумента', 'КонецФайла',
].join('\r\n');

const rows = () => page.evaluate(() => $$('[data-test="import-batch-row"]').map((r) => ({
  position: r.dataset.position, signal: r.dataset.signal, cells: Array.from(r.cells, (c) => c.innerText.trim()),
})));
const formValue = (id) => page.evaluate((i) => document.getElementById(i).value, id);

async function openImport() {
  if (!(await hook(page, 'import-dialog').isVisible())) await hook(page, 'import-open').click();
}

let answer;
test('a Windows-1251 export of three orders goes as it is and comes back as a table in file order', async () => {
  await openImport();
  const bytes = windows1251(EXPORT);
  await hook(page, 'import-file').setInputFiles({ name: 'kl_to_1c.txt', mimeType: 'text/plain', buffer: bytes });
  await page.waitForFunction(() => document.querySelector('[data-test="import-text"]').value.includes('Номер=503'));
  const posted = page.waitForRequest((r) => r.url().endsWith('/api/ge/1c-import-batch'));
  const answered = page.waitForResponse((r) => r.url().endsWith('/api/ge/1c-import-batch'));
  await hook(page, 'import-run').click();
  assert.deepEqual((await posted).postDataBuffer(), bytes, 'the file is sent byte for byte');
  answer = await (await answered).json();
  await hook(page, 'import-batch').waitFor();
  assert.equal(answer.encoding !== undefined && answer.documents.length, 3);
  assert.equal(await hook(page, 'import-progress').isVisible(), false, 'progress bar gone once the answer is read');

  const shown = await rows();
  assert.deepEqual(shown.map((r) => r.position), ['1', '2', '3']);
  assert.deepEqual(shown.map((r) => r.cells[1]), ['501', '502', '503']);
  assert.deepEqual(shown.map((r) => r.signal), answer.documents.map((d) => d.signal));
  assert.match(shown[0].cells[2], /^Anadolu Lojistik A\.S\./);
  assert.equal(shown[0].cells[3], '1200.00 USD');
  assert.equal(shown[1].cells[3], '350.25 GEL');
  assert.equal(shown[2].signal, 'RED');
  const firstBlock = answer.documents[2].summary.findings.find((f) => f.severity === 'BLOCK');
  assert.ok(firstBlock, 'the third order is blocked');
  assert.equal(shown[2].cells[5], `${firstBlock.rule_id}\n${firstBlock.message}`);
  const c = answer.counts;
  assert.equal(c.documents, 3);
  assert.equal(await hook(page, 'import-batch-counts').innerText(),
    `3 orders · ready ${c.ready} · warnings ${c.warnings} · blocked ${c.blocked}`);
  assert.deepEqual(await axeViolations(page), [], 'import dialog with a batch');
});

test('the batch pain.001 is saved to Downloads and the held list copied', async () => {
  await openImport();
  const held = answer.held;
  assert.ok(held.some((h) => h.position === 3));
  const name = `pain001_batch_${answer.message_id}.xml`;
  assert.equal(await notes.after(() => hook(page, 'import-batch-save').click()), `Saved: ${path.join(terminal.home, 'Downloads', name)}`);
  const saved = fs.readFileSync(path.join(terminal.home, 'Downloads', name), 'utf8');
  assert.equal(saved, answer.pain001_xml);
  const released = answer.documents.length - held.length;
  assert.match(saved, new RegExp(`<GrpHdr>[\\s\\S]*?<NbOfTxs>${released}</NbOfTxs>`));

  assert.equal(await notes.after(() => hook(page, 'import-batch-copy-held').click()), `Copied: ${held.length}`);
  const lines = (await page.evaluate(() => navigator.clipboard.readText())).split('\n');
  assert.equal(lines[0], 'position\tdocument_number\tend_to_end_id\trule_id\treason');
  assert.deepEqual(lines.slice(1).map((l) => l.split('\t')[0]), held.map((h) => String(h.position)));
});

test('loading the domestic order after the one with an intermediary fills the form with its own fields only', async () => {
  await openImport();
  const run = page.waitForResponse((r) => r.url().endsWith('/api/ge/process'));
  await page.locator('[data-test="import-batch-row"][data-position="2"] [data-test="import-batch-load"]').click();
  await run;
  await settled(page);
  assert.equal(await hook(page, 'import-dialog').isVisible(), false);
  assert.equal(await notes.last(), 'Order loaded into the form: 502');
  assert.equal(await formValue('CdtrName'), 'ООО Бета');
  assert.equal(await formValue('Amount'), '350.25');
  assert.equal(await formValue('IntrmyBic'), '');
  // The table stays for the next order.
  await hook(page, 'import-open').click();
  assert.equal((await rows()).length, 3);
});

test('a pasted Balance array is a batch too; a single order still goes to the single import', async () => {
  await openImport();
  const orders = [
    { DocNo: '7', Amount: '99.90', Currency: 'USD', PayerIBAN: 'GE61TB7777777777777777', PayerName: 'Kartli Trade LLC', PayerTIN: '204876543',
      PayeeName: 'Acme Freight Inc', PayeeIBAN: 'TR180006200119000006672315', PayeeCountry: 'TR', PayeeCity: 'Istanbul', Purpose: 'Freight December' },
    { payment_order: { DocNo: 8, Amount: 1500, PayerTIN: 204876543, PayeeName: 'Sakhazino' } },
  ];
  await hook(page, 'import-text').fill(JSON.stringify({ payment_orders: orders }));
  const [batchAnswer] = await Promise.all([
    page.waitForResponse((r) => r.url().endsWith('/api/ge/1c-import-batch')).then((r) => r.json()),
    hook(page, 'import-run').click(),
  ]);
  assert.equal(batchAnswer.documents.length, 2);
  await page.waitForFunction(() => document.querySelectorAll('[data-test="import-batch-row"]').length === 2);
  assert.deepEqual((await rows()).map((r) => r.cells[1]), ['7', '8']);

  await hook(page, 'import-text').fill(JSON.stringify({ payment_order: orders[0] }));
  const single = page.waitForResponse((r) => r.url().endsWith('/api/ge/1c-import'));
  await hook(page, 'import-run').click();
  assert.equal((await single).status(), 200);
  await settled(page);
  assert.equal(await formValue('CdtrName'), 'Acme Freight Inc');
});

test('a large export is shown by its beginning, read-only, and sent whole; a sample makes the text editable again', async () => {
  await openImport();
  const head = EXPORT.slice(0, EXPORT.indexOf('СекцияДокумент'));
  const orders = EXPORT.slice(EXPORT.indexOf('СекцияДокумент'), EXPORT.indexOf('КонецФайла'));
  const bytes = windows1251(`${head}${orders.repeat(600)}КонецФайла`);
  assert.ok(bytes.length > 512 * 1024);
  await hook(page, 'import-file').setInputFiles({ name: 'day.txt', mimeType: 'text/plain', buffer: bytes });
  await page.waitForFunction(() => document.querySelector('[data-test="import-text"]').readOnly);
  assert.match(await hook(page, 'import-msg').innerText(), /^📎 day\.txt · \d+\.\d MB · its beginning is shown; the whole file is sent$/);
  assert.ok((await hook(page, 'import-text').inputValue()).length < 20010);
  const posted = page.waitForRequest((r) => r.url().endsWith('/api/ge/1c-import-batch'));
  await hook(page, 'import-run').click();
  assert.equal((await posted).postDataBuffer().length, bytes.length);
  await page.waitForFunction(() => /^1800 orders/.test(document.querySelector('[data-test="import-batch-counts"]').innerText));
  // A page of rows at a time.
  assert.equal((await rows()).length, 200);
  await hook(page, 'import-batch-more').click();
  assert.equal((await rows()).length, 400);
  assert.equal(await hook(page, 'import-batch-more').innerText(), 'Show more rows (1400)');

  await hook(page, 'import-sample-1c').click();
  assert.equal(await page.evaluate(() => document.querySelector('[data-test="import-text"]').readOnly), false);
});
