// The officer's console against the real officer-side service, as an officer
// uses it: every action confirmed with its figures (Escape books nothing), a
// note never carried to another payment, four eyes on a large release, a list
// that shows new payments by itself, the search, the audit tab, three
// languages, and a layout that holds on small screens.
const { test, before, after } = require('node:test');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const assert = require('node:assert/strict');
const { startOfficerService, pain001 } = require('./lib/officer-service');
const { launchBrowser, hook, shotPath } = require('./lib/browser');
const { axeViolations } = require('./lib/axe');

const NINO = 'key-nino-7c1';
const LEVAN = 'key-levan-42e';
const MUELLER = {
  creditor: 'Müller Maschinenbau GmbH', iban: 'DE89370400440532013000', bic: 'COBADEFF', country: 'DE', amount: '12500.00', ccy: 'EUR',
};

let officer; let browser; let context; let page; let problems;
let messages = 0;

// Books one payment and answers its reference.
async function booked(fields = {}) {
  messages += 1;
  const receipt = await officer.submit(pain001({ msgId: `MSG-CONSOLE-${messages}`, ...fields }));
  return receipt.ID;
}

before(async () => {
  officer = await startOfficerService({
    terminalPort: 8085,
    settings: { 'officer.officers': `Nino Beridze:${NINO};Levan Kapanadze:${LEVAN}`, 'officer.four_eyes_min': 'EUR=10000' },
  });
  browser = await launchBrowser();
  context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  page = await context.newPage();
  problems = [];
  page.on('pageerror', (e) => problems.push(`pageerror: ${e.message}`));
});
after(async () => {
  await browser?.close();
  await officer?.stop();
});

async function signIn(key) {
  await hook(page, 'officer-key').fill(key);
  await hook(page, 'officer-key').dispatchEvent('change');
}

async function open(lang = 'en') {
  await page.goto(`${officer.base}/`);
  await hook(page, 'lang').selectOption(lang);
  await page.waitForFunction(() => document.querySelector('[data-test="updated"]').textContent !== '');
}

// Types a search and answers the references listed for it.
async function search(text) {
  const answered = page.waitForResponse((r) => r.url().includes('/api/payments?')
    && new URL(r.url()).searchParams.get('q') === (text.trim() || null));
  await hook(page, 'search').fill(text);
  await answered;
  await page.waitForFunction(() => !document.querySelector('[data-test="refresh"]').dataset.loading);
  return hook(page, 'row').evaluateAll((rows) => rows.map((r) => r.dataset.id));
}

async function choose(id) {
  await page.locator(`[data-test="row"][data-id="${id}"]`).click();
  await page.waitForFunction((ref) => document.querySelector('[data-test="detail-id"]')?.textContent.startsWith(ref), id);
}

const selectedRow = () => page.evaluate(() => document.querySelector('#rows tr[aria-selected="true"]')?.dataset.id || '');
const detailId = () => page.evaluate(() => (document.querySelector('[data-test="detail-id"]')?.textContent || '').split(' ')[0]);
const dialogOpen = () => page.evaluate(() => document.querySelector('[data-test="confirm"]').open);

async function confirmAction(action) {
  await hook(page, action).click();
  await page.waitForFunction(() => document.querySelector('[data-test="confirm"]').open);
  await hook(page, 'confirm-ok').click();
  await page.waitForFunction(() => !document.querySelector('[data-test="confirm"]').open);
}

test('nothing selected: every action is disabled; an empty list says so', async () => {
  await open();
  for (const action of ['release', 'settle', 'reject', 'hold', 'review']) {
    assert.equal(await hook(page, action).isDisabled(), true, action);
  }
  assert.equal(await hook(page, 'empty').innerText(), 'No payments.');
  assert.equal(await hook(page, 'page-info').innerText(), '');
});

test('the search finds grouped amounts, umlauts either way and grouped IBANs; the amount is grouped', async () => {
  const id = await booked(MUELLER);
  await booked();
  await open();
  for (const q of ['12 500', 'Müller', 'Mueller', 'DE89 3704']) {
    assert.deepEqual(await search(q), [id], q);
  }
  assert.equal(await page.locator(`[data-test="row"][data-id="${id}"] td.num`).innerText(), '12,500.00 EUR');
  assert.equal((await search('Müller Maschinenbau AG')).length, 0);
  assert.equal(await hook(page, 'empty').innerText(), 'No payment matches “Müller Maschinenbau AG”.');
  await search('');
});

test('every action asks first with the figures; Escape and Cancel book nothing and focus comes back', async () => {
  const id = await booked({ ...MUELLER, amount: '9876.54' });
  await open();
  await signIn(NINO);
  await hook(page, 'who').filter({ hasText: 'Acting as Nino Beridze' }).waitFor();
  await choose(id);
  await hook(page, 'release').focus();
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('[data-test="confirm"]').open);
  const facts = await hook(page, 'confirm-facts').innerText();
  for (const figure of ['9,876.54 EUR', 'EUR', 'LLC ALPA TREIDINGI', 'GE43TB7894512300000001', MUELLER.creditor,
    MUELLER.iban, 'SWIFT', 'GDDS', id]) {
    assert.ok(facts.includes(figure), `${figure} in ${facts}`);
  }
  assert.equal(await page.evaluate(() => document.activeElement.dataset.test), 'confirm-cancel', 'Cancel first');
  assert.deepEqual(await axeViolations(page), [], 'the dialog');
  await page.screenshot({ path: shotPath('officer-console-confirm') });
  // Tab stays inside the dialog.
  for (let i = 0; i < 5; i += 1) {
    await page.keyboard.press('Tab');
    assert.ok(await page.evaluate(() => !!document.activeElement.closest('[data-test="confirm"]')), `tab ${i}`);
  }
  await page.keyboard.press('Escape');
  assert.equal(await dialogOpen(), false);
  assert.equal(await page.evaluate(() => document.activeElement.dataset.test), 'release', 'focus returns');
  await hook(page, 'release').click();
  await hook(page, 'confirm-cancel').click();
  assert.equal(await dialogOpen(), false);
  assert.equal((await officer.payment(id)).Book, 'Ready', 'nothing booked');

  await confirmAction('release');
  await page.waitForFunction(() => document.querySelector('[data-test="detail-book"]')?.textContent === 'Sent');
  assert.equal((await officer.payment(id)).Book, 'Sent');
  assert.equal(await selectedRow(), id);
  assert.equal(await detailId(), id);
});

test('reason and note never carry over to another payment; hold and return to review, audited by name', async () => {
  const a = await booked({ amount: '100.00' });
  const b = await booked({ amount: '200.00' });
  await open();
  await signIn(NINO);
  await choose(a);
  await hook(page, 'note').fill('Typed for A');
  // A filter that does not list the payment lets go of it.
  await hook(page, 'book-Hold').click();
  await page.waitForFunction(() => !document.querySelector('[data-test="detail-id"]'));
  assert.equal(await hook(page, 'note').inputValue(), '');
  assert.equal(await hook(page, 'release').isDisabled(), true);
  await hook(page, 'book-all').click();
  await choose(a);
  await hook(page, 'reason').fill('AC01');
  await hook(page, 'note').fill('Wrong beneficiary for A');
  await choose(b);
  assert.equal(await hook(page, 'reason').inputValue(), '');
  assert.equal(await hook(page, 'note').inputValue(), '');
  // A hold needs a note: the one typed for A is gone, so nothing is asked.
  await hook(page, 'hold').click();
  assert.equal(await dialogOpen(), false);
  await hook(page, 'note').fill('Call the client about B');
  await hook(page, 'hold').click();
  assert.match(await hook(page, 'confirm-note').innerText(), /Call the client about B/);
  await hook(page, 'confirm-ok').click();
  await page.waitForFunction(() => document.querySelector('[data-test="detail-book"]')?.textContent === 'Hold');
  assert.equal((await officer.payment(b)).Note, 'Call the client about B');
  assert.equal((await officer.payment(a)).Book, 'Ready');
  assert.equal(await selectedRow(), b, 'the highlight stays on the payment acted on');
  assert.equal(await detailId(), b);
  assert.equal(await hook(page, 'note').inputValue(), '', 'the note went with its action');

  await hook(page, 'note').fill('Client confirmed');
  await confirmAction('review');
  await page.waitForFunction(() => document.querySelector('[data-test="detail-book"]')?.textContent === 'Ready');
  assert.equal((await officer.payment(b)).Book, 'Ready');

  await hook(page, 'view-audit').click();
  assert.equal(await hook(page, 'payments').isVisible(), false, 'the audit tab replaces the payments');
  const row = page.locator('[data-test="audit-row"]', { hasText: b }).first();
  await row.waitFor();
  assert.match(await row.innerText(), /Nino Beridze\s+Returned to review\s+PMT-\d+\s+Ready\s+Client confirmed/);
  assert.match(await hook(page, 'chain').innerText(), /^Chain intact: \d+ entries/);
  await hook(page, 'audit-full').click();
  assert.equal(await hook(page, 'chain').getAttribute('data-state'), 'valid');
  await page.screenshot({ path: shotPath('officer-console-audit') });
  await hook(page, 'view-payments').click();
});

test('four eyes: a large release needs a second, different officer', async () => {
  const id = await booked(MUELLER);
  await open();
  await signIn(NINO);
  await choose(id);
  await hook(page, 'release').click();
  assert.match(await hook(page, 'confirm-warn').innerText(), /0 of 2 approvals/);
  await hook(page, 'confirm-ok').click();
  await hook(page, 'approvals').filter({ hasText: '1 of 2 approvals' }).waitFor();
  assert.match(await hook(page, 'approvals').innerText(), /Nino Beridze/);
  assert.equal(await hook(page, 'detail-book').innerText(), 'Ready');
  assert.equal((await officer.payment(id)).Book, 'Ready');

  await confirmAction('release');
  await page.locator('.notice.bad', { hasText: 'a second, different officer must release it' }).waitFor();
  assert.equal((await officer.payment(id)).Book, 'Ready');

  await signIn(LEVAN);
  await hook(page, 'who').filter({ hasText: 'Levan Kapanadze' }).waitFor();
  await confirmAction('release');
  await page.waitForFunction(() => document.querySelector('[data-test="detail-book"]')?.textContent === 'Sent');
  assert.deepEqual((await officer.payment(id)).approvals, ['Nino Beridze', 'Levan Kapanadze']);
});

test('the list shows a new payment within 10 s by itself, keeping the selection', async () => {
  await open();
  const first = await hook(page, 'row').first().getAttribute('data-id');
  await choose(first);
  await page.evaluate(() => { window.notReloaded = true; });
  const id = await booked({ amount: '321.00' });
  await page.locator(`[data-test="row"][data-id="${id}"]`).waitFor({ timeout: 10000 });
  assert.equal(await page.evaluate(() => window.notReloaded), true);
  assert.equal(await selectedRow(), first);
  assert.equal(await detailId(), first);
});

test('Georgian: grouped amounts, the key error and findings in the language', async () => {
  // A Turkish bank for a German account: held, with findings the rulepack
  // explains.
  const id = await booked({ ...MUELLER, amount: '45000.00', bic: 'TCZBTR2A' });
  await open('ka');
  await signIn('not-a-key');
  await hook(page, 'who').filter({ hasText: 'ეს გასაღები ოფიცრის გასაღები არ არის.' }).waitFor();
  assert.deepEqual(await search(id), [id]);
  assert.match(await page.locator(`[data-test="row"][data-id="${id}"] td.num`).innerText(), /^45\s000,00 EUR$/);
  await choose(id);
  const findings = await hook(page, 'findings').innerText();
  assert.match(findings, /ბლოკირებს\s+მიმღების BIC-ის ქვეყანა არ ემთხვევა IBAN-ის ქვეყანას/);
  assert.doesNotMatch(findings, /does not match/);
  await hook(page, 'reason').fill('AC01');
  await confirmAction('reject');
  await page.locator('.notice.bad', { hasText: 'ოფიცრის გასაღები არ იქნა მიღებული' }).waitFor();
  await search('');
});

// How far the page is wider than the window, and the references that take
// more than one line.
function layout() {
  return page.evaluate(() => ({
    overflow: document.documentElement.scrollWidth - window.innerWidth,
    wrapped: [...document.querySelectorAll('#rows td.ref')].filter((td) => {
      const text = document.createRange();
      text.selectNodeContents(td);
      return text.getClientRects().length > 1;
    }).map((td) => td.textContent),
  }));
}

test('the layout holds at 1280 x 720 and 1024 x 768 in English and Georgian', async () => {
  for (const [width, height] of [[1280, 720], [1024, 768]]) {
    await page.setViewportSize({ width, height });
    for (const lang of ['en', 'ka']) {
      await open(lang);
      await hook(page, 'row').first().click();
      await page.waitForFunction(() => !!document.querySelector('[data-test="detail-id"]'));
      assert.deepEqual(await layout(), { overflow: 0, wrapped: [] }, `${width} x ${height} ${lang}`);
      await page.screenshot({ path: shotPath(`officer-console-${width}-${lang}`) });
    }
  }
  assert.deepEqual(await axeViolations(page), [], 'console');
  // On paper: the list and the payment, without the controls.
  await page.emulateMedia({ media: 'print' });
  assert.equal(await hook(page, 'actions').isVisible(), false);
  assert.equal(await hook(page, 'search').isVisible(), false);
  assert.equal(await hook(page, 'detail-id').isVisible(), true);
  await page.screenshot({ path: shotPath('officer-console-print'), fullPage: true });
  await page.emulateMedia({ media: 'screen' });
  assert.deepEqual(problems, []);
});

test('the audit tab names the payment whose record was changed in the book file', async () => {
  const id = await booked({ amount: '777.00' });
  execFileSync('sqlite3', [path.join(officer.data, 'officer-book.sqlite'),
    `UPDATE payments SET record = replace(record, '777.00', '7770.00') WHERE ref = '${id}'`]);
  await open();
  await hook(page, 'view-audit').click();
  await hook(page, 'audit-full').click();
  await page.waitForFunction(() => document.querySelector('[data-test="chain"]').dataset.state === 'broken');
  assert.match(await hook(page, 'chain').innerText(), new RegExp(`^Chain broken: at payment ${id}`));
  await hook(page, 'lang').selectOption('ka');
  assert.match(await hook(page, 'chain').innerText(), new RegExp(`^ჯაჭვი დარღვეულია: გადახდასთან ${id}`));
});
