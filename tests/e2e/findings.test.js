// The findings list: order, reason codes, explanations, field links and fixes.
// The answers here are crafted, so each case shows exactly one behaviour.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { hook, settled, afterRun } = require('./lib/browser');

const suite = terminalSuite({ open: true });
let page; let context; let realAnswer;
before(async () => {
  ({ page, context } = await suite.ready);
  realAnswer = await page.evaluate(() => state.last);
});

const finding = (severity, rule, path, suggestion) => ({
  rule_id: rule, severity, field_path: path, message: `${rule} message`, iso_tag: 'Cdtr/PstlAdr',
  ...(suggestion ? { suggestion: { field_path: suggestion[0], proposed_val: suggestion[1], reason: 'test' } } : {}),
});

async function renderWith(findings) {
  const answer = JSON.parse(JSON.stringify(realAnswer));
  answer.summary = { signal: 'RED', can_release: false, block_count: 2, warn_count: 1, info_count: 1, findings };
  await context.route('**/api/ge/process', (route) => route.fulfill({ contentType: 'application/json', body: JSON.stringify(answer) }));
  await Promise.all([page.waitForResponse((r) => r.url().endsWith('/api/ge/process')), page.evaluate(() => runProcessing())]);
  await settled(page);
  await context.unroute('**/api/ge/process');
}

const rows = () => page.locator('[data-test="finding"]').evaluateAll((els) => els.map((el) => ({
  severity: el.dataset.severity, rule: el.dataset.rule,
  sev: el.querySelector('[data-test="finding-sev"]').innerText,
  fix: el.querySelector('[data-test="fix"]')?.innerText || null,
})));

test('findings are ordered by severity, with reason codes on BLOCK only and fixes only for known paths', async () => {
  await renderWith([
    finding('INFO', 'GE.LATINX.DEBTOR_NAME', 'Debtor.Name', ['Debtor.Name', 'LLC KARTLI']),
    finding('WARN', 'GE.PMPG.CREDITOR_UNSTRUCTURED', 'Creditor.Address', ['Creditor.Address.TownName', 'Munich']),
    finding('BLOCK', 'GE.TBC.FEE_BEN_FORBIDDEN', 'ChargeBearer', ['ChargeBearer', 'SHAR']),
    finding('BLOCK', 'GE.AMOUNT.ZERO', 'Amount'),
  ]);
  assert.deepEqual(await rows(), [
    { severity: 'BLOCK', rule: 'GE.TBC.FEE_BEN_FORBIDDEN', sev: 'BLOCK · CH16', fix: '⚡ Auto-fix → SHAR' },
    { severity: 'BLOCK', rule: 'GE.AMOUNT.ZERO', sev: 'BLOCK · AM09', fix: null },
    { severity: 'WARN', rule: 'GE.PMPG.CREDITOR_UNSTRUCTURED', sev: 'WARN', fix: '⚡ Auto-fix → Munich' },
    { severity: 'INFO', rule: 'GE.LATINX.DEBTOR_NAME', sev: 'INFO', fix: null },
  ]);
  assert.equal(await hook(page, 'findings-count').innerText(), '4');
  assert.equal(await hook(page, 'fix-all').isVisible(), true);
});

test('reason codes follow the rule identifier', async () => {
  const codes = await page.evaluate(() => ['GE.IBAN.DEBTOR_INVALID', 'GE.ACCT.CREDITOR_MOD97', 'GE.PMPG.TOWN_PLACEHOLDER',
    'GE.TBC.FEE_BEN_FORBIDDEN', 'GE.TBC.FX_BANK_BIC_REQUIRED', 'GE.TIN.DEBTOR_INVALID', 'GE.TBC.TREASURY_CODE',
    'GE.TBC.ULTMT_DBTR_TIN', 'GE.AMOUNT.ZERO', 'SEPA-001', ''].map(reasonCode));
  assert.deepEqual(codes, ['AC01', 'AC01', 'BE04', 'CH16', 'RC01', 'RR04', 'RR04', 'RR04', 'AM09', 'NARR', 'NARR']);
});

test('an auto-fix writes its field and starts a run; apply-all writes every offered fix', async () => {
  await renderWith([
    finding('BLOCK', 'GE.PMPG.PLACEHOLDER_TOWN', 'Creditor.Address.TownName', ['Creditor.Address.TownName', 'Munich']),
    finding('BLOCK', 'GE.TBC.FEE_BEN_FORBIDDEN', 'ChargeBearer', ['ChargeBearer', 'DEBT']),
  ]);
  await page.fill('#CdtrCity', 'NOTPROVIDED');
  await Promise.all([page.waitForRequest((r) => r.url().endsWith('/api/ge/process')),
    page.locator('[data-rule="GE.PMPG.PLACEHOLDER_TOWN"] [data-test="fix"]').click()]);
  assert.equal(await page.locator('#CdtrCity').inputValue(), 'Munich');
  await settled(page);

  await renderWith([
    finding('BLOCK', 'GE.PMPG.PLACEHOLDER_TOWN', 'Creditor.Address.TownName', ['Creditor.Address.TownName', 'Berlin']),
    finding('BLOCK', 'GE.TBC.FEE_BEN_FORBIDDEN', 'ChargeBearer', ['ChargeBearer', 'DEBT']),
  ]);
  await Promise.all([page.waitForRequest((r) => r.url().endsWith('/api/ge/process')), hook(page, 'fix-all').click()]);
  assert.equal(await page.locator('#CdtrCity').inputValue(), 'Berlin');
  assert.equal(await page.locator('#ChrgBr').inputValue(), 'DEBT');
  await settled(page);
});

test('the field link focuses the form field, and explanations follow the language', async () => {
  await hook(page, 'mode-toggle').click();
  await renderWith([finding('BLOCK', 'GE.TBC.FEE_BEN_FORBIDDEN', 'ChargeBearer', ['ChargeBearer', 'SHAR'])]);
  await page.locator('[data-test="finding-field"]').first().click();
  assert.equal(await page.evaluate(() => document.activeElement.id), 'ChrgBr');
  await hook(page, 'lang-ka').click();
  const text = await page.locator('[data-test="finding"]').first().innerText();
  assert.match(text, /BEN საკომისიო აკრძალულია/);
  await hook(page, 'lang-en').click();
  await hook(page, 'mode-toggle').click();
});

test('no findings shows the ready text', async () => {
  await renderWith([]);
  await hook(page, 'output-toggle').click();
  assert.match(await hook(page, 'findings').innerText(), /✓ Structure is valid — ready to send to Bank Server\./);
  assert.equal(await hook(page, 'fix-all').isVisible(), false);
  await hook(page, 'output-toggle').click();
});

test('each blocking finding is shown under its own field; warnings and mended fields show none', async () => {
  await renderWith([
    finding('BLOCK', 'GE.PMPG.PLACEHOLDER_TOWN', 'Creditor.Address.TownName'),
    finding('BLOCK', 'GE.TBC.FEE_BEN_FORBIDDEN', 'ChargeBearer'),
    finding('BLOCK', 'GE.TIN.DEBTOR_INVALID', 'Debtor.TaxID'),
    finding('BLOCK', 'GE.PMPG.CREDITOR_UNSTRUCTURED', 'Creditor.Address'),
    finding('WARN', 'PRTY-003', 'Creditor.Name'),
  ]);
  const errors = () => page.evaluate(() => Array.from(document.querySelectorAll('[data-test="field-error"]'))
    .filter((box) => !box.hidden)
    .map((box) => ({ field: box.dataset.field, text: box.textContent, inField: box.closest('.field').contains(document.getElementById(box.dataset.field)),
      invalid: document.getElementById(box.dataset.field).getAttribute('aria-invalid') })));
  assert.deepEqual(await errors(), [
    { field: 'DbtrTIN', text: 'GE.TIN.DEBTOR_INVALID message', inField: true, invalid: 'true' },
    { field: 'CdtrCity', text: 'GE.PMPG.PLACEHOLDER_TOWN message · GE.PMPG.CREDITOR_UNSTRUCTURED message', inField: true, invalid: 'true' },
    { field: 'ChrgBr', text: 'GE.TBC.FEE_BEN_FORBIDDEN message', inField: true, invalid: 'true' },
  ]);
  assert.equal(await page.locator('#DbtrAccount').getAttribute('aria-invalid'), null);
  await renderWith([finding('BLOCK', 'GE.TBC.FEE_BEN_FORBIDDEN', 'ChargeBearer')]);
  assert.deepEqual((await errors()).map((e) => e.field), ['ChrgBr']);
  assert.equal(await page.locator('#CdtrCity').getAttribute('aria-invalid'), null);
});

test('core findings are explained in the page\'s language where the rulepack says the same in words', async () => {
  const cases = [
    ['en', 'GE.IBAN.CREDITOR_INVALID', 'Creditor.Account', /^GE\.IBAN\.CREDITOR_INVALID message$/],
    ['ru', 'GE.IBAN.CREDITOR_INVALID', 'Creditor.Account', /^IBAN получателя неверен — /], // the built-in text comes first
    ['ka', 'GE.IBAN.CREDITOR_INVALID', 'Creditor.Account', /^მიმღების IBAN არასწორია — /], // the built-in text comes first
    ['en', 'GE.PMPG.DEBTOR_UNSTRUCTURED', 'Debtor.Address.TownName', /^GE\.PMPG\.DEBTOR_UNSTRUCTURED message$/],
    ['ru', 'GE.PMPG.DEBTOR_UNSTRUCTURED', 'Debtor.Address.TownName', /^Адрес отправителя не структурирован — /],
    ['ka', 'GE.PMPG.DEBTOR_UNSTRUCTURED', 'Debtor.Address.TownName', /^გამგზავნის მისამართი/],
    ['ru', 'GE.PMPG.PLACEHOLDER_TOWN', 'Debtor.Address.TownName', /^В адресе отправителя стоит заполнитель — /],
    ['ru', 'GE.PMPG.PLACEHOLDER_TOWN', 'Creditor.Address.TownName', /^В адресе получателя стоит заполнитель — /],
    ['ru', 'GE.AMOUNT.NON_POSITIVE', 'Amount', /^Сумма не указана или неверна — /],
    ['ru', 'GE.LATINX.DEBTOR_NAME', 'Debtor.Name', /^GE\.LATINX\.DEBTOR_NAME message$/], // no Russian text for it
  ];
  for (const [lang, rule, path, want] of cases) {
    await hook(page, `lang-${lang}`).click();
    await renderWith([finding('BLOCK', rule, path)]);
    assert.match(await page.locator('[data-test="finding"] .finding-msg').innerText(), want, `${lang} ${rule} ${path}`);
  }
  await hook(page, 'lang-en').click();
});

test('a cleared form asks for what is missing without inventing fixes or foreign-currency demands', async () => {
  await Promise.all([page.waitForResponse((r) => r.url().endsWith('/api/ge/process')), page.locator('#clearForm').click()]);
  await settled(page);
  const rules = await page.locator('[data-test="finding"]').evaluateAll((els) => els.map((e) => e.dataset.rule));
  assert.ok(rules.includes('GE.PMPG.CREDITOR_UNSTRUCTURED') && rules.includes('GE.ACCT.CREDITOR_EMPTY'), rules.join());
  assert.ok(!rules.includes('GE.TBC.FX_BANK_BIC_REQUIRED'), 'a GEL payment needs no foreign-currency BIC');
  assert.equal(await page.locator('[data-test="fix"]').count(), 0);
  assert.equal(await hook(page, 'fix-all').isVisible(), false);
  assert.equal(await page.locator('#orderType').innerText(), 'TransferToOtherBankNationalCurrency');
});

test('a mistyped IBAN gets no fix, only the advice to check it against its document, in every language', async () => {
  await afterRun(page, () => hook(page, 'scenario-DE').click());
  await afterRun(page, () => page.fill('#CdtrAccount', 'DE89 3704 0044 0532 0130 01'));
  const row = page.locator('[data-rule="GE.IBAN.FOREIGN_MOD97"]');
  assert.equal(await row.count(), 1);
  assert.equal(await row.locator('[data-test="fix"]').count(), 0);
  const advice = { ka: /გადაამოწმეთ IBAN ინვოისთან/, ru: /Сверьте IBAN с инвойсом/, en: /check the IBAN against the invoice$/ };
  for (const [lang, text] of Object.entries(advice)) {
    await hook(page, `lang-${lang}`).click();
    assert.match((await row.locator('.finding-msg, .finding-fix-text').allInnerTexts()).join(' '), text, lang);
  }
  // Check digits left open are filled in.
  await afterRun(page, () => page.fill('#CdtrAccount', 'DE00370400440532013000'));
  assert.equal(await row.locator('[data-test="fix"]').innerText(), '⚡ Auto-fix → DE89370400440532013000');
});
