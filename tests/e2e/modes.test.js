// Accountant and IT modes, the output block, printing, keyboard use and an
// accessibility check with axe-core.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { hook, settled, afterRun } = require('./lib/browser');
const { axeViolations } = require('./lib/axe');

const suite = terminalSuite({ open: true });
let page;
before(async () => {
  ({ page } = await suite.ready);
});

const TECH = ['pain001', 'bank', 'm2m', 'audit', 'matrix'];
const visibleTabs = () => page.locator('[data-test^="tab-"]').evaluateAll((els) => els.filter((e) => e.offsetParent !== null).map((e) => e.dataset.test.slice(4)));

test('accountant mode hides the technical parts; IT mode shows them and opens the block', async () => {
  assert.equal(await hook(page, 'output').isVisible(), false);
  assert.equal(await page.locator('[data-test="iso-tag"]').first().isVisible(), false);
  await hook(page, 'output-toggle').click();
  assert.deepEqual(await visibleTabs(), ['print', 'receipt']);
  assert.equal(await hook(page, 'tab-print').getAttribute('data-active'), 'true');
  assert.equal(await hook(page, 'act-print').isVisible(), true);
  assert.equal(await hook(page, 'act-copy').isVisible(), false);
  await hook(page, 'output-toggle').click();
  assert.equal(await hook(page, 'output').isVisible(), false);

  await hook(page, 'mode-toggle').click();
  assert.equal(await hook(page, 'output').isVisible(), true);
  assert.deepEqual(await visibleTabs(), ['print', 'receipt', ...TECH]);
  assert.equal(await page.locator('[data-test="iso-tag"]').first().isVisible(), true);
  assert.equal(await page.locator('[data-test="finding-field"]').first().isVisible(), true);
  assert.equal(await hook(page, 'save-all').isVisible(), true);
  await hook(page, 'tab-m2m').click();
  assert.equal(await hook(page, 'pane-m2m').isVisible(), true);
  assert.match(await hook(page, 'pane-m2m').innerText(), /VERIFIED ✓/);
  assert.match(await hook(page, 'xml-ubl').textContent(), /^<\?xml/);
  for (const [tab, pane] of [['pain001', 'xml-pain001'], ['bank', 'xml-soap']]) {
    await hook(page, `tab-${tab}`).click();
    assert.equal(await hook(page, pane).textContent(), await page.evaluate((k) => state.last[k], tab === 'bank' ? 'tbc_soap' : 'pain001_xml'));
  }
  await hook(page, 'tab-m2m').click();
  await hook(page, 'mode-toggle').click();
  assert.equal(await hook(page, 'tab-print').getAttribute('data-active'), 'true');
  assert.equal(await page.locator('[data-test="finding-field"]').first().isVisible(), false);
  assert.match(await page.locator('[data-test="notice"]').last().innerText(), /Accountant mode: technical details are hidden/);
});

test('the mode button and its notice speak the page\'s language', async () => {
  const texts = {
    ka: ['🧮 ბუღალტრის რეჟიმი', '🛠 IT რეჟიმი', '🛠 IT რეჟიმი: ნაჩვენებია ISO 20022 ტეგები და ტექნიკური ჩანართები', '🧮 ბუღალტრის რეჟიმი: ტექნიკური დეტალები დამალულია'],
    ru: ['🧮 Режим бухгалтера', '🛠 Режим IT', '🛠 Режим IT: показаны теги ISO 20022 и технические вкладки', '🧮 Режим бухгалтера: технические детали скрыты'],
    en: ['🧮 Accountant mode', '🛠 IT mode', '🛠 IT mode: ISO 20022 tags and technical tabs are shown', '🧮 Accountant mode: technical details are hidden'],
  };
  const lastNotice = () => page.locator('[data-test="notice"]').last().innerText();
  for (const [lang, [accountant, it, onNotice, offNotice]] of Object.entries(texts)) {
    await hook(page, `lang-${lang}`).click();
    assert.equal(await hook(page, 'mode-toggle').innerText(), accountant, lang);
    await hook(page, 'mode-toggle').click();
    assert.equal(await hook(page, 'mode-toggle').innerText(), it, lang);
    assert.equal(await lastNotice(), onNotice, lang);
    await hook(page, 'mode-toggle').click();
    assert.equal(await lastNotice(), offNotice, lang);
  }
});

test('no serious or critical accessibility violation in either mode or in the settings dialog', async () => {
  assert.deepEqual(await axeViolations(page), [], 'accountant mode');
  await hook(page, 'mode-toggle').click();
  await hook(page, 'tab-audit').click();
  assert.deepEqual(await axeViolations(page), [], 'IT mode');
  await hook(page, 'settings-open').click();
  assert.deepEqual(await axeViolations(page), [], 'settings dialog');
  await page.keyboard.press('Escape');
  assert.equal(await hook(page, 'settings').isVisible(), false);
  await hook(page, 'mode-toggle').click();
});

test('the keyboard alone reaches the form, loads a scenario and opens and closes dialogs', async () => {
  await page.reload();
  await settled(page);
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.className), 'skip-link');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'DbtrName');
  await hook(page, 'scenario-SEPA').focus();
  await afterRun(page, () => page.keyboard.press('Enter'));
  assert.equal(await hook(page, 'scenario-SEPA').getAttribute('data-active'), 'true');
  await hook(page, 'settings-open').focus();
  await page.keyboard.press(' ');
  assert.equal(await hook(page, 'settings').isVisible(), true);
  assert.equal(await page.evaluate(() => document.activeElement.closest('dialog') !== null), true);
  await page.keyboard.press('Escape');
  assert.equal(await hook(page, 'settings').isVisible(), false);
});

test('paper shows only the payment order', async () => {
  await hook(page, 'output-toggle').click();
  await page.emulateMedia({ media: 'print' });
  const shown = await page.evaluate(() => ['.topbar', '.scenarios', '#workspace', '#printOrder', '.tabs', '.output-actions']
    .map((s) => [s, document.querySelector(s).getBoundingClientRect().height > 0 && getComputedStyle(document.querySelector(s)).display !== 'none']));
  assert.deepEqual(Object.fromEntries(shown), { '.topbar': false, '.scenarios': false, '#workspace': false, '#printOrder': true, '.tabs': false, '.output-actions': false });
  const order = await page.locator('#printOrder').innerText();
  assert.match(order, /Payment order № 1001 \/ INV-SEPA-\d{6}/);
  assert.match(order, /ISO \/ EPC Payment QR/);
  const pdf = await page.pdf({ format: 'A4', printBackground: true });
  const pages = (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length;
  assert.equal(pages, 1, 'the order fits one A4 page');
  await page.emulateMedia({ media: 'screen' });
});
