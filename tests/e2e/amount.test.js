// The amount field: what accountants type is read as they mean it; what can
// be read more than one way is refused at the field, in each language, and
// never sent, printed or dispatched as another number.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { hook, settled, afterRun } = require('./lib/browser');
const { watchNotices } = require('./lib/notices');

const suite = terminalSuite({ open: true });
let page; let notes;
before(async () => {
  ({ page } = await suite.ready);
  notes = await watchNotices(page);
});

// [typed, currency, minor units read, or the reason it is refused]
const READINGS = [
  ['1234,56', 'GEL', 123456], ['1 234,56', 'GEL', 123456], ['1\u00a0234,56', 'GEL', 123456],
  ['1\u202f234,56', 'GEL', 123456], ['1,234.56', 'USD', 123456], ['1.234,56', 'EUR', 123456],
  ["1'234.56", 'CHF', 123456], ['1\u2019234,5', 'CHF', 123450], ['1.234.567,89', 'EUR', 123456789],
  ['1,234,567', 'USD', 123456700], ['  12.5 ', 'GEL', 1250], [',5', 'GEL', 50], ['-3', 'GEL', -300],
  ['123.456', 'KWD', 123456], ['1 234,567', 'KWD', 1234567], ['0,500', 'OMR', 500], ['1500', 'JPY', 1500],
  // zeros past the currency's decimals are exact
  ['1500.00', 'JPY', 1500], ['100.500', 'GEL', 10050], ['0.1230', 'KWD', 123], ['1500.01', 'JPY', 'decimals'], ['100.505', 'GEL', 'decimals'],
  ['1,234', 'GEL', 'ambiguous'], ['1,234', 'KWD', 'ambiguous'], ['1234.567', 'EUR', 'decimals'],
  ['1 234,567', 'GEL', 'decimals'], ['12.5', 'JPY', 'decimals'], ['1e3', 'GEL', 'chars'], ['12 GEL', 'GEL', 'chars'],
  ['1.2.3,4,5', 'GEL', 'separators'], ['1,234.5.6', 'GEL', 'separators'], ['12,34,56', 'GEL', 'separators'],
  ['1 234.567,89', 'GEL', 'separators'], ['1 234 ,5', 'GEL', 'separators'], ['.', 'GEL', 'chars'],
  ['99999999999999999', 'GEL', 'range'],
];

test('amounts are read with decimal commas and grouped thousands, and refused when they could mean two things', async () => {
  const got = await page.evaluate((cases) => cases.map(([text, ccy]) => {
    const r = readAmount(text, minorDigits(ccy));
    return r.ok ? r.minor : r.reason;
  }), READINGS);
  assert.deepEqual(got, READINGS.map(([, , want]) => want));
});

// Types the amount and returns what the next run sends once the form is
// still (the typing's own debounced run may come first; both carry the form).
async function typeAmount(text, ccy) {
  await page.selectOption('#Currency', ccy);
  await page.fill('#Amount', text);
  await page.waitForTimeout(300);
  const [request] = await Promise.all([
    page.waitForRequest((r) => r.url().endsWith('/api/ge/process')),
    page.evaluate(() => runProcessing()),
  ]);
  await settled(page);
  return JSON.parse(request.postData()).amount;
}

const fieldError = () => page.evaluate(() => {
  const box = document.getElementById('Amount-error');
  return box && !box.hidden ? box.textContent : '';
});

test('a refused amount is sent as zero, blocks the light and is named at the field and in the findings', async () => {
  await afterRun(page, () => hook(page, 'scenario-DE').click());
  for (const [text, ccy, minor] of [['1 234,56', 'EUR', 123456], ['1234.567', 'EUR', null], ['1e3', 'GEL', null]]) {
    const sent = await typeAmount(text, ccy);
    if (minor !== null) {
      assert.deepEqual(sent, { minor, currency: ccy }, text);
      assert.equal(await fieldError(), '', text);
      assert.equal(await page.locator('#Amount').getAttribute('aria-invalid'), null, text);
      continue;
    }
    assert.deepEqual(sent, { minor: 0, currency: ccy }, text);
    assert.equal(await hook(page, 'light').getAttribute('data-signal'), 'RED', text);
    assert.notEqual(await fieldError(), '', text);
    assert.equal(await page.locator('#Amount').getAttribute('aria-invalid'), 'true', text);
    const rules = await page.locator('[data-test="finding"]').evaluateAll((els) => els.map((e) => e.dataset.rule));
    assert.ok(rules.includes('GE.AMOUNT.UNREADABLE'), text);
    assert.ok(!rules.includes('GE.AMOUNT.NON_POSITIVE'), `${text}: the core's zero is not reported as the user's amount`);
    const row = await page.locator('[data-rule="GE.AMOUNT.UNREADABLE"]').innerText();
    assert.ok(row.startsWith('BLOCK · AM09') && row.includes(await fieldError()), row);
  }
});

test('the refusal speaks the page\'s language', async () => {
  const cases = [
    ['en', '1,234', 'GEL', /^The amount is ambiguous: a comma before three digits/],
    ['en', '1234.567', 'EUR', /^The amount 1234\.567 has more decimals than EUR has \(2\): the extra digits would change the amount\.$/],
    ['en', '1e3', 'GEL', /^The amount may hold only digits/],
    ['ka', '1,234', 'GEL', /^თანხა ორაზროვანია/],
    ['ka', '12.5', 'JPY', /^თანხა 12\.5 შეიცავს იმაზე მეტ ათწილად ნიშანს, ვიდრე JPY-ს აქვს \(0\)/],
    ['ka', '12,34,56', 'GEL', /^თანხა ვერ იკითხება/],
    ['ru', '1,234', 'GEL', /^Сумма неоднозначна/],
    ['ru', '1234.567', 'EUR', /^В сумме 1234\.567 больше знаков после запятой, чем у EUR \(2\): лишние цифры изменили бы сумму\.$/],
    ['ru', '1e3', 'GEL', /^В сумме допустимы только цифры/],
  ];
  for (const [lang, text, ccy, want] of cases) {
    await hook(page, `lang-${lang}`).click();
    await typeAmount(text, ccy);
    assert.match(await fieldError(), want, `${lang} ${text}`);
  }
  // The language follows without a new run.
  await hook(page, 'lang-en').click();
  assert.match(await fieldError(), /^The amount may hold only digits/);
});

test('an order with an unreadable amount is not sent to the bank', async () => {
  await typeAmount('1,234', 'GEL');
  const dispatched = [];
  page.on('request', (r) => { if (r.url().endsWith('/api/ge/dispatch-officer')) dispatched.push(r); });
  assert.deepEqual(await hook(page, 'send').evaluateAll((bs) => bs.map((b) => b.disabled)), [true, true]);
  assert.match(await hook(page, 'send-reason').first().textContent(), /^Held on this terminal: 1 blocking finding/);
  const shown = await notes.after(() => page.evaluate(() => window.dispatchToOfficerCore()));
  assert.match(shown, /^The amount is ambiguous/);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'Amount');
  assert.equal(dispatched.length, 0);
  await typeAmount('1 234,00', 'GEL');
});
