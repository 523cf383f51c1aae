// The form, the request it builds and the live processing loop.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { hook, settled, afterRun } = require('./lib/browser');

const suite = terminalSuite({ open: true });
let page; let context;
before(async () => {
  ({ page, context } = await suite.ready);
});


test('a burst of typing sends exactly one request, once the typing has paused', async () => {
  // Keystrokes are dispatched inside the page so that the gaps between them
  // are the page's own timing, not the test driver's.
  const seen = await page.evaluate(async () => {
    const sent = [];
    const realFetch = window.fetch;
    window.fetch = (url, init) => {
      if (String(url).endsWith('/api/ge/process')) sent.push({ at: performance.now(), body: JSON.parse(init.body) });
      return realFetch(url, init);
    };
    const field = document.getElementById('DbtrName');
    field.focus();
    field.value = '';
    let lastKey = 0;
    for (const ch of 'Kartli Export') {
      field.value += ch;
      field.dispatchEvent(new Event('input', { bubbles: true }));
      lastKey = performance.now();
      await new Promise((r) => setTimeout(r, 40));
    }
    await new Promise((r) => setTimeout(r, 700));
    window.fetch = realFetch;
    return { count: sent.length, wait: sent.length ? sent[0].at - lastKey : -1, name: sent.length ? sent[0].body.debtor.name : '' };
  });
  assert.equal(seen.count, 1);
  assert.equal(seen.name, 'Kartli Export');
  assert.ok(seen.wait >= 215, `sent ${seen.wait} ms after the last keystroke`);
  await settled(page);
});

test('the request carries minor units by the currency and the optional parts only when set', async () => {
  const cases = [
    { ccy: 'JPY', amount: '1000', minor: 1000 },
    { ccy: 'KWD', amount: '1000', minor: 1000000 },
    { ccy: 'GEL', amount: '1000', minor: 100000 },
    { ccy: 'KWD', amount: '1 234,567', minor: 1234567 },
    { ccy: 'EUR', amount: '1.005', minor: 0 }, // more decimals than EUR has: refused, never rounded
    { ccy: 'GEL', amount: 'abc', minor: 0 },
  ];
  for (const c of cases) {
    const req = await page.evaluate(({ ccy, amount }) => {
      document.getElementById('Currency').value = ccy;
      document.getElementById('Amount').value = amount;
      return buildPayment();
    }, c);
    assert.deepEqual(req.amount, { minor: c.minor, currency: c.ccy }, JSON.stringify(c));
  }
  const req = await page.evaluate(() => {
    document.getElementById('Purpose').value = 'AUTO';
    document.getElementById('CategoryPurpose').value = 'AUTO';
    document.getElementById('IntrmyBic').value = '';
    document.getElementById('TP').checked = true;
    document.getElementById('TPName').value = ' Nino Beridze ';
    document.getElementById('TPCode').value = '01024056789';
    document.getElementById('DocNo').value = 'x';
    return buildPayment();
  });
  assert.equal(req.registers.purpose_code, '');
  assert.equal(req.registers.category_purpose, '');
  assert.equal(req.intermediary_agent, undefined);
  assert.deepEqual(req.ultimate_debtor, { name: 'Nino Beridze', tax_id: '01024056789', is_personal_id: true });
  assert.equal(req.document_number, 0);
  assert.equal(req.debtor.agent, undefined);
  assert.equal(req.debtor.address.country, 'GE');
  assert.deepEqual(Object.keys(req).filter((k) => k.startsWith('wsse_')), ['wsse_user', 'wsse_pass', 'wsse_nonce']);
  const withIntermediary = await page.evaluate(() => {
    document.getElementById('TP').checked = false;
    document.getElementById('IntrmyBic').value = 'chasus33';
    return buildPayment();
  });
  assert.equal(withIntermediary.intermediary_agent.bic, 'CHASUS33');
  assert.equal(withIntermediary.ultimate_debtor, undefined);
});

test('a returned payment fills the form with the currency\'s decimals', async () => {
  const form = await page.evaluate(() => {
    fillFromPayment({
      amount: { minor: 123456, currency: 'KWD' }, rail: 'TBC', charge_bearer: 'DEBT', end_to_end_id: 'E2E-KW-1',
      debtor: { name: 'Kartli Trade', address: { town_name: 'Tbilisi' } },
      creditor: { name: 'Gulf Pearl Co', account: 'KW81CBKU0000000000001234560101', address: { country: 'KW' } },
      ultimate_debtor: { name: 'Nino Beridze', tax_id: '01024056789' },
    });
    const v = (id) => document.getElementById(id).value;
    return { amount: v('Amount'), ccy: v('Currency'), rail: v('Rail'), tp: document.getElementById('TP').checked,
      tpName: v('TPName'), country: v('CdtrCountry'), purpose: v('Purpose'), e2e: v('E2E'), chrg: v('ChrgBr'),
      tpShown: !document.getElementById('tpFields').hidden };
  });
  assert.deepEqual(form, { amount: '123.456', ccy: 'KWD', rail: 'ATS', tp: true, tpName: 'Nino Beridze', country: 'KW',
    purpose: 'AUTO', e2e: 'E2E-KW-1', chrg: 'DEBT', tpShown: true });
});

test('an IBAN typed or pasted as printed, in groups of four, is taken whole and sent without its blanks', async () => {
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(page.url()).origin });
  const cases = [
    { id: 'DbtrAccount', printed: 'GE61 TB77 7777 7777 7777 77', account: 'GE61TB7777777777777777' },
    { id: 'DbtrAccount', printed: ' ge44 tb11 0022 3344 5566 77 ', account: 'GE44TB1100223344556677' },
    { id: 'CdtrAccount', printed: 'MT84 MALT 0110 0001 2345 MTLC AST0 01S', account: 'MT84MALT011000012345MTLCAST001S' },
    // One digit too many is the core's finding to show, never cut off here.
    { id: 'DbtrAccount', printed: 'GE61 TB77 7777 7777 7777 777', account: 'GE61TB77777777777777777', pasteOnly: true },
  ];
  const side = { DbtrAccount: 'debtor', CdtrAccount: 'creditor' };
  for (const c of cases) {
    for (const how of c.pasteOnly ? ['pasted'] : ['typed', 'pasted']) {
      const field = page.locator(`#${c.id}`);
      await field.fill('');
      if (how === 'typed') {
        await afterRun(page, () => field.pressSequentially(c.printed));
      } else {
        await page.evaluate((text) => navigator.clipboard.writeText(text), c.printed);
        await field.focus();
        await afterRun(page, () => page.keyboard.press('Control+V'));
      }
      const name = `${how} ${JSON.stringify(c.printed)}`;
      assert.equal(await field.inputValue(), c.account, name);
      assert.equal(await page.evaluate((s) => buildPayment()[s].account, side[c.id]), c.account, name);
    }
  }
  await afterRun(page, () => hook(page, 'scenario-DE').click());
});

test('treasury code 101001000 turns the form into a GEL tax payment to the State Treasury', async () => {
  await afterRun(page, () => hook(page, 'scenario-DE').click());
  await afterRun(page, () => page.selectOption('#TreasurySelect', '101001000'));
  const v = await page.evaluate(() => Object.fromEntries(['CdtrTIN', 'CdtrAccount', 'CdtrBic', 'CdtrBank', 'CdtrCountry', 'CdtrCity', 'Currency', 'Rail', 'ChrgBr', 'Purpose']
    .map((id) => [id, document.getElementById(id).value])));
  assert.deepEqual(v, { CdtrTIN: '101001000', CdtrAccount: 'GE24NB0330100200165022', CdtrBic: 'NBGEGE22',
    CdtrBank: 'NATIONAL BANK OF VOVIZAZ (STATE TREASURY)', CdtrCountry: 'GE', CdtrCity: 'Tbilisi', Currency: 'GEL',
    Rail: 'ATS', ChrgBr: 'SLEV', Purpose: 'TAXS' });
  assert.match(await hook(page, 'reg2').innerText(), /Treasury: 101001000/);
  assert.equal(await hook(page, 'cdtr-badge').innerText(), 'DOMESTIC ATS');
});

test('every scenario is processed by the core and marks its button', async () => {
  const expected = { DE: 'GREEN', SEPA: 'GREEN', TREASURY: 'GREEN', FAULT: 'RED' };
  for (const code of ['DE', 'SEPA', 'TR', 'CN', 'AE', 'GEL', 'TBC_INTRA', 'TBC_OWN', 'TREASURY', 'DLT', 'FAULT']) {
    await afterRun(page, () => hook(page, `scenario-${code}`).click());
    assert.equal(await page.locator('[data-test^="scenario-"][data-active="true"]').getAttribute('data-test'), `scenario-${code}`);
    assert.match(await page.locator('#E2E').inputValue(), new RegExp(`^INV-${code}-\\d{6}$`));
    const signal = await hook(page, 'light').getAttribute('data-signal');
    if (expected[code]) assert.equal(signal, expected[code], code);
    assert.match(await hook(page, 'counts').innerText(), /^BLOCK \d+ · WARN \d+ · INFO \d+$/);
  }
});

test('the artifact name keeps only safe characters of the end-to-end ID', async () => {
  await hook(page, 'mode-toggle').click();
  await afterRun(page, () => page.fill('#E2E', 'INV/7 A'));
  await hook(page, 'tab-pain001').click();
  assert.equal(await hook(page, 'artifact-name').innerText(), 'pain.001.001.09_INV_7_A.xml');
  await hook(page, 'tab-bank').click();
  assert.equal(await hook(page, 'artifact-name').innerText(), 'TBC-ImportSinglePaymentOrders_INV_7_A.xml');
  await afterRun(page, () => page.fill('#E2E', ''));
  await hook(page, 'tab-audit').click();
  assert.equal(await hook(page, 'artifact-name').innerText(), 'georgian-core-audit_payment.json');
  await hook(page, 'mode-toggle').click();
});

test('only the newest answer is rendered when runs overlap', async () => {
  let first = true;
  await context.route('**/api/ge/process', async (route) => {
    if (first) { first = false; await new Promise((r) => setTimeout(r, 1200)); }
    await route.continue();
  });
  await page.evaluate(() => { document.getElementById('CdtrName').value = 'Slow Answer GmbH'; runProcessing(); });
  await page.waitForTimeout(100);
  await page.evaluate(() => { document.getElementById('CdtrName').value = 'Fast Answer GmbH'; runProcessing(); });
  await page.waitForTimeout(1800);
  const shown = await page.evaluate(() => state.last.payment.creditor.name);
  assert.equal(shown, 'Fast Answer GmbH');
  await context.unroute('**/api/ge/process');
});
