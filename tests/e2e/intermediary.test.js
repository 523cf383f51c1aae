// The intermediary bank: what routing adds is shown as added, and "None"
// keeps it out of the messages.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { hook, afterRun } = require('./lib/browser');

const suite = terminalSuite({ open: true });
let page;
before(async () => {
  ({ page } = await suite.ready);
});

// What the last answer sends, and what the intermediary fields show.
const shown = () => page.evaluate(() => ({
  sent: (state.last.pain001_xml.match(/<IntrmyAgt1>[\s\S]*?<BICFI>(\w+)<\/BICFI>/) || [])[1] || '',
  soap: /intermediaryBankCode/.test(state.last.tbc_soap),
  field: document.getElementById('IntrmyBic').value,
  placeholder: document.getElementById('IntrmyBic').placeholder,
  hint: document.querySelector('[data-test="intrmy-hint"]').hidden ? '' : document.getElementById('intrmyHintText').textContent,
  none: document.querySelector('[data-test="intrmy-none"]').getAttribute('aria-pressed'),
  printed: (renderPrintOrder(), /DEUTDEFF/.test(document.getElementById('printOrder').textContent)),
}));

const ADDED = {
  en: 'Added by routing, sent in the messages: DEUTDEFF · DEUTSCHE BANK AG (FRANKFURT)',
  ka: 'დაამატა მარშრუტიზაციამ, იგზავნება შეტყობინებებში: DEUTDEFF · DEUTSCHE BANK AG (FRANKFURT)',
  ru: 'Добавлен маршрутизацией, уходит в сообщениях: DEUTDEFF · DEUTSCHE BANK AG (FRANKFURT)',
};

test('the intermediary routing adds is shown in the empty field, marked as added, in every language', async () => {
  await afterRun(page, () => hook(page, 'scenario-DE').click());
  for (const lang of ['ka', 'ru', 'en']) {
    await hook(page, `lang-${lang}`).click();
    assert.deepEqual(await shown(), { sent: 'DEUTDEFF', soap: true, field: '', placeholder: 'DEUTDEFF', hint: ADDED[lang], none: 'false', printed: true }, lang);
  }
});

test('"None" removes the routed intermediary from every message until the next payment is loaded', async () => {
  await afterRun(page, () => hook(page, 'scenario-DE').click());
  const request = page.waitForRequest((r) => r.url().endsWith('/api/ge/process'));
  await afterRun(page, () => hook(page, 'intrmy-none').click());
  assert.deepEqual(JSON.parse((await request).postData()).intermediary_agent, { bic: '', name: '' });
  assert.deepEqual(await shown(), { sent: '', soap: false, field: '', placeholder: '', hint: '', none: 'true', printed: false });

  // Other edits keep the choice.
  await afterRun(page, () => page.fill('#Remittance', 'Invoice BM-2026-115'));
  assert.equal((await shown()).sent, '');

  // A BIC typed or picked is the user's own intermediary.
  await afterRun(page, () => hook(page, 'intrmy-COBADEFF').click());
  assert.deepEqual(await shown(), { sent: 'COBADEFF', soap: true, field: 'COBADEFF', placeholder: '', hint: '', none: 'false', printed: false });

  await afterRun(page, () => hook(page, 'scenario-DE').click());
  assert.equal((await shown()).sent, 'DEUTDEFF');
});

test('the remove button of the added intermediary is the same choice', async () => {
  await afterRun(page, () => hook(page, 'scenario-DE').click());
  await afterRun(page, () => hook(page, 'intrmy-remove').click());
  assert.deepEqual(await shown(), { sent: '', soap: false, field: '', placeholder: '', hint: '', none: 'true', printed: false });
});
