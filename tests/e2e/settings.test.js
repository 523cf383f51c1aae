// Settings and browser storage: what is kept, what never is, and languages.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { openPage, hook, settled, afterRun } = require('./lib/browser');

const suite = terminalSuite();
let terminal; let browser;
before(async () => { ({ terminal, browser } = await suite.ready); });

const stored = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);

test('saved settings keep the secret and nonce in memory only', async () => {
  const { page, context } = await openPage(browser, terminal.base);
  await hook(page, 'settings-open').click();
  assert.equal(await hook(page, 'settings').isVisible(), true);
  await hook(page, 'cfg-key').fill('client-id-1');
  await hook(page, 'cfg-secret').fill('s3cr3t-value');
  await hook(page, 'cfg-user').fill('ws-user');
  await hook(page, 'cfg-nonce').fill('424242');
  await hook(page, 'cfg-ccy').fill('usd');
  await hook(page, 'settings-save').click();
  await settled(page);
  const raw = await stored(page, 'vel.ge.cfg');
  const cfg = JSON.parse(raw);
  assert.equal(cfg.key, 'client-id-1');
  assert.equal(cfg.user, 'ws-user');
  assert.equal(cfg.ccy, 'USD');
  assert.equal(cfg._sanitized_v2, true);
  assert.ok(!('secret' in cfg) && !('nonce' in cfg));
  assert.ok(!raw.includes('s3cr3t-value') && !raw.includes('424242'));
  const mem = await page.evaluate(() => loadCfg());
  assert.equal(mem.secret, 's3cr3t-value');
  const req = await page.evaluate(() => buildPayment());
  assert.deepEqual([req.wsse_user, req.wsse_pass, req.wsse_nonce], ['ws-user', 's3cr3t-value', '424242']);
  await page.reload();
  await settled(page);
  const after = await page.evaluate(() => loadCfg());
  assert.deepEqual([after.key, after.secret, after.nonce], ['client-id-1', '', '']);
  await context.close();
});

test('credentials stored by older pages are wiped once; a broken object gives the defaults', async () => {
  const old = { theme: 'navy', key: 'old-key', secret: 'old-secret', user: 'old-user', nonce: '1', acct: 'GE00', last: '2026-01-01T00:00:00.000' };
  const { page, context } = await openPage(browser, terminal.base, {
    beforeLoad: (p) => p.addInitScript((o) => { if (!sessionStorage.getItem('seeded')) { sessionStorage.setItem('seeded', '1'); localStorage.setItem('vel.ge.cfg', JSON.stringify(o)); } }, old),
  });
  const cfg = JSON.parse(await stored(page, 'vel.ge.cfg'));
  assert.deepEqual([cfg.key, cfg.user, cfg.acct, cfg.secret, cfg.nonce], ['', '', '', undefined, undefined]);
  assert.equal(cfg._sanitized_v2, true);
  assert.equal(cfg.theme, 'navy');
  assert.equal(cfg.last, '2026-01-01T00:00:00.000');
  assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'navy');

  await page.evaluate(() => localStorage.setItem('vel.ge.cfg', '{not json'));
  const defaults = await page.evaluate(() => loadCfg());
  assert.equal(defaults.theme, 'slate');
  assert.equal(defaults.bankProfile, 'TBC_BANK');
  assert.equal(defaults.fmode, 'ts');
  assert.equal(defaults.last, '2026-06-01T00:00:00.000');
  assert.deepEqual([defaults.ccy, defaults.from, defaults.to], ['GEL', '2026-06-01', '2026-06-30']);
  assert.match(defaults.env, /^https:\/\//);
  await context.close();
});

test('appearance previews at once and cancel reverts it; a bank profile brings its environments', async () => {
  const { page, context } = await openPage(browser, terminal.base);
  await hook(page, 'settings-open').click();
  await hook(page, 'cfg-theme').selectOption('light');
  await hook(page, 'cfg-scale').selectOption('116');
  assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'light');
  assert.equal(await page.evaluate(() => document.body.style.zoom), '1.16');
  await hook(page, 'settings-cancel').click();
  assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), undefined);
  assert.equal(await page.evaluate(() => document.body.style.zoom), '1');

  await hook(page, 'settings-open').click();
  await hook(page, 'cfg-bankProfile').selectOption('BOG_BONLINE');
  const envs = await hook(page, 'cfg-env').locator('option').evaluateAll((os) => os.map((o) => o.value));
  assert.equal(envs.length, 2);
  assert.equal(await hook(page, 'cfg-env').inputValue(), envs[0]);
  await hook(page, 'settings-save').click();
  await settled(page);
  assert.match(await hook(page, 'bank-chip').innerText(), /^🏦 Bank: .+ \(BAGAGE22\)$/);
  assert.match(await hook(page, 'cfg-summary').textContent(), /^Sandbox · https:\/\/.*sandbox/);
  await context.close();
});

test('saving settings keeps the payer\'s account; a profile\'s account goes only into an empty field', async () => {
  const { page, context } = await openPage(browser, terminal.base);
  await afterRun(page, () => hook(page, 'scenario-TR').click());
  const payer = () => page.evaluate(() => ['DbtrName', 'DbtrTIN', 'DbtrAccount'].map((id) => $(id).value));
  const typed = await payer();
  async function save(change) {
    await hook(page, 'settings-open').click();
    await change();
    await afterRun(page, () => hook(page, 'settings-save').click());
  }
  await save(() => hook(page, 'cfg-theme').selectOption('navy'));
  assert.deepEqual(await payer(), typed, 'only the theme changed');
  await save(() => hook(page, 'cfg-bankProfile').selectOption('BOG_BONLINE'));
  assert.deepEqual(await payer(), typed, 'another bank profile');

  await page.locator('#DbtrAccount').fill('');
  await save(async () => {});
  assert.deepEqual(await payer(), [typed[0], typed[1], 'GE59BG0000000123456789'], 'an empty account field');
  await context.close();
});

test('languages: stored, marked, applied to every keyed element, falling back to English then the key', async () => {
  const { page, context } = await openPage(browser, terminal.base);
  await hook(page, 'lang-ka').click();
  assert.equal(await stored(page, 'vel.ge.lang'), 'ka');
  assert.equal(await hook(page, 'lang-ka').getAttribute('data-active'), 'true');
  assert.equal(await hook(page, 'lang-en').getAttribute('data-active'), null);
  assert.equal(await hook(page, 'light').innerText(), 'მზადაა');
  const untranslated = await page.evaluate(() => $$('[data-i18n]').filter((el) => !I18N.ka[el.dataset.i18n]).map((el) => el.dataset.i18n));
  assert.deepEqual(untranslated, []);
  const missing = await page.evaluate(() => ['ka', 'ru'].map((l) => Object.keys(I18N.en).filter((k) => !(k in I18N[l]))));
  assert.deepEqual(missing, [[], []]);
  const fallback = await page.evaluate(() => { delete I18N.ka.copy; return [tr('copy'), tr('noSuchKey')]; });
  assert.deepEqual(fallback, ['Copy', 'noSuchKey']);
  await hook(page, 'lang-ru').click();
  assert.equal(await hook(page, 'light').innerText(), 'ГОТОВО');
  await page.reload();
  await settled(page);
  assert.equal(await hook(page, 'lang-ru').getAttribute('data-active'), 'true');
  assert.equal(await page.locator('html').getAttribute('lang'), 'ru');
  await context.close();
});
