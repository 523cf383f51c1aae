// The printed payment order: an order the checks did not pass says so on
// paper, with the findings behind it, in the page's language; the EPC payment
// QR is printed only for a EUR credit transfer that is not blocked.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { hook, afterRun, shotPath } = require('./lib/browser');

const suite = terminalSuite({ open: true });
let page; let context;
before(async () => {
  ({ page, context } = await suite.ready);
  await hook(page, 'output-toggle').click();
});

const printed = () => page.evaluate(() => {
  const order = document.getElementById('printOrder');
  const state = order.querySelector('[data-test="print-state"]');
  const na = order.querySelector('[data-test="qr-not-available"]');
  return {
    kind: state ? state.dataset.kind : null,
    mark: state ? state.querySelector('.po-state-mark').textContent : '',
    findings: Array.from(order.querySelectorAll('[data-test="print-finding"]'), (li) => li.textContent),
    watermark: order.dataset.watermark || '',
    qr: !!order.querySelector('.po-qr img'),
    qrMissing: na ? na.textContent : '',
    payload: /BCD\n002/.test(order.innerText),
  };
});

test('a blocked order prints as not ready with its blocking findings, and without a payment QR', async () => {
  const marks = {
    en: { mark: 'NOT READY — do not sign or execute', watermark: 'NOT READY', qr: 'Payment QR not available: EUR credit transfers only' },
    ka: { mark: 'არ არის მზად — ნუ მოაწერთ ხელს და ნუ შეასრულებთ', watermark: 'არ არის მზად', qr: 'გადახდის QR მიუწვდომელია: მხოლოდ EUR გადარიცხვებისთვის' },
    ru: { mark: 'НЕ ГОТОВ — не подписывать и не исполнять', watermark: 'НЕ ГОТОВ', qr: 'Платёжный QR недоступен: только для переводов в EUR' },
  };
  await afterRun(page, () => hook(page, 'scenario-FAULT').click());
  const blocking = await page.evaluate(() => resultSummary(state.last).block_count);
  for (const [lang, want] of Object.entries(marks)) {
    await hook(page, `lang-${lang}`).click();
    const order = await printed();
    assert.equal(order.kind, 'blocked', lang);
    assert.equal(order.mark, want.mark, lang);
    assert.equal(order.watermark, want.watermark, lang);
    assert.equal(order.findings.length, blocking, lang);
    assert.equal(order.qr, false, lang);
    assert.equal(order.qrMissing, want.qr, lang);
    assert.equal(order.payload, false, lang);
    await page.emulateMedia({ media: 'print' });
    assert.equal(await hook(page, 'print-state').isVisible(), true, `${lang}: the mark is on paper`);
    await page.screenshot({ path: shotPath(`print-blocked-${lang}`), fullPage: true });
    await page.emulateMedia({ media: 'screen' });
  }
  // The findings on paper are the ones the page explains: the Russian page
  // names the debtor IBAN finding in Russian.
  await hook(page, 'lang-ru').click();
  assert.ok((await printed()).findings.includes('IBAN плательщика неверен'));
  await hook(page, 'lang-en').click();
});

test('an order with warnings prints them; a ready EUR order prints clean with its QR', async () => {
  await afterRun(page, () => hook(page, 'scenario-DE').click());
  const answer = await page.evaluate(() => JSON.parse(JSON.stringify(state.last)));
  const render = async (summary) => {
    const body = JSON.stringify({ ...answer, summary });
    await context.route('**/api/ge/process', (route) => route.fulfill({ contentType: 'application/json', body }));
    await afterRun(page, () => page.evaluate(() => runProcessing()));
    await context.unroute('**/api/ge/process');
    return printed();
  };
  const warn = { rule_id: 'GE.TBC.MT103_FIELD59_LEN140', severity: 'WARN', field_path: 'Creditor.Address', message: 'Combined length is 150 chars', iso_tag: 'Cdtr' };
  const warned = await render({ signal: 'YELLOW', can_release: true, block_count: 0, warn_count: 1, info_count: 0, findings: [warn] });
  assert.deepEqual({ kind: warned.kind, mark: warned.mark, findings: warned.findings, watermark: warned.watermark, qr: warned.qr },
    { kind: 'warned', mark: 'WITH WARNINGS — check before signing', findings: ['Combined length is 150 chars'], watermark: '', qr: true });
  const ready = await render({ signal: 'GREEN', can_release: true, block_count: 0, warn_count: 0, info_count: 0, findings: [] });
  assert.deepEqual({ kind: ready.kind, qr: ready.qr, payload: ready.payload, watermark: ready.watermark }, { kind: null, qr: true, payload: true, watermark: '' });
});

test('the EPC payment QR is printed for EUR only; other currencies say it is not available', async () => {
  const cases = [['SEPA', 'EUR', true], ['TR', 'USD', false], ['GEL', 'GEL', false], ['CN', 'CNY', false]];
  for (const [scenario, ccy, qr] of cases) {
    await afterRun(page, () => hook(page, `scenario-${scenario}`).click());
    const order = await printed();
    assert.equal(await page.locator('#Currency').inputValue(), ccy);
    assert.deepEqual({ qr: order.qr, payload: order.payload, missing: order.qrMissing !== '' }, { qr, payload: qr, missing: !qr }, scenario);
  }
  const texts = {};
  for (const lang of ['ka', 'ru', 'en']) {
    await hook(page, `lang-${lang}`).click();
    texts[lang] = (await printed()).qrMissing;
  }
  assert.deepEqual(texts, {
    ka: 'გადახდის QR მიუწვდომელია: მხოლოდ EUR გადარიცხვებისთვის',
    ru: 'Платёжный QR недоступен: только для переводов в EUR',
    en: 'Payment QR not available: EUR credit transfers only',
  });
});
