// The local preview: when the core stops answering the page keeps checking.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { hook, settled } = require('./lib/browser');

const suite = terminalSuite({ open: true });
let terminal; let page;
before(async () => {
  ({ terminal, page } = await suite.ready);
  await terminal.stop();
});

const ruleIds = () => page.locator('[data-test="finding"]').evaluateAll((els) => els.map((el) => el.dataset.rule));

test('with the core stopped the fault scenario shows RED with the preview checks', async () => {
  await hook(page, 'scenario-FAULT').click();
  await page.waitForFunction(() => document.querySelector('[data-test="engine"]').dataset.state === 'preview');
  await settled(page);
  assert.equal(await hook(page, 'light').getAttribute('data-signal'), 'RED');
  assert.equal(await hook(page, 'light').innerText(), 'BLOCKED');
  assert.equal(await hook(page, 'engine').innerText(), 'Web Standalone');
  assert.deepEqual((await ruleIds()).sort(), ['GE.ACCT.CREDITOR_MOD97', 'GE.IBAN.DEBTOR_INVALID', 'GE.PMPG.BLDG_OVER_16',
    'GE.PMPG.TOWN_PLACEHOLDER', 'GE.TBC.FEE_BEN_FORBIDDEN']);
  // The account checks offer no other account as a fix.
  assert.equal(await page.locator('[data-test="fix"]').count(), 3);
  assert.equal(await hook(page, 'counts').innerText(), 'BLOCK 5 · WARN 0 · INFO 0');
});

test('the preview pain.001 is well-formed XML with every value escaped', async () => {
  await page.fill('#DbtrName', 'Kartli & <Sons> "Trade"');
  await page.waitForFunction(() => state.last && state.last.payment.debtor.name.includes('<Sons>'));
  const check = await page.evaluate(() => {
    const text = document.querySelector('[data-test="xml-pain001"]').textContent;
    const doc = new DOMParser().parseFromString(text, 'application/xml');
    const err = doc.getElementsByTagName('parsererror').length;
    return { err, dbtr: doc.querySelector('Dbtr > Nm')?.textContent, cdtr: doc.querySelector('Cdtr > Nm')?.textContent,
      e2e: doc.querySelector('EndToEndId')?.textContent, amt: doc.querySelector('InstdAmt')?.textContent,
      ccy: doc.querySelector('InstdAmt')?.getAttribute('Ccy'), purp: doc.querySelector('Purp > Cd')?.textContent };
  });
  assert.deepEqual(check, { err: 0, dbtr: 'Kartli & <Sons> "Trade"', cdtr: 'Mueller & Soehne GmbH',
    e2e: await page.locator('#E2E').inputValue(), amt: '12000.00', ccy: 'USD', purp: 'GDDS' });
});

test('the preview applies the SEPA rules and derives purpose and identifiers', async () => {
  const result = await page.evaluate(() => {
    const set = (id, v) => { document.getElementById(id).value = v; };
    set('Rail', 'SEPA'); set('Currency', 'USD'); set('ChrgBr', 'DEBT'); set('E2E', ''); set('DocNo', '77');
    const a = buildLocalPreview(buildPayment());
    set('Rail', 'ATS'); set('Currency', 'GEL'); set('ChrgBr', 'SLEV'); set('CdtrTIN', '101001000');
    set('CdtrCity', 'Tbilisi'); set('CdtrAccount', 'GE24NB0330100200165022'); set('DbtrAccount', 'GE61TB7777777777777777');
    set('DbtrBuilding', '45');
    const b = buildLocalPreview(buildPayment());
    const rules = (r) => r.summary.findings.map((f) => f.rule_id);
    return { a: rules(a), aE2E: a.payment.end_to_end_id, b: rules(b), bSignal: b.summary.signal,
      bPurpose: [b.payment.registers.purpose_code, b.payment.registers.category_purpose], bType: b.payment.tbc_order_type };
  });
  assert.ok(result.a.includes('SEPA-001') && result.a.includes('SEPA-002'), result.a.join());
  assert.equal(result.aE2E, 'E2E-GE-77');
  assert.deepEqual(result.b, []);
  assert.equal(result.bSignal, 'GREEN');
  assert.deepEqual(result.bPurpose, ['TAXS', 'TAXS']);
  assert.equal(result.bType, 'myg:TransferToOtherBankNationalCurrencyPaymentOrderIo');
});
