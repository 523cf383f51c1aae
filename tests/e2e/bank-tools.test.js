// The bank sandbox tools of the bank API tab: the movements SOAP dry run for
// both filters, the live test (a gateway that refuses, and a full report), and
// the sandbox sync through the real officer-side service against a stand-in
// bank gateway (a stand-in service only for an answer the real one never
// gives).
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { freePort } = require('./lib/terminal');
const { terminalSuite } = require('./lib/suite');
const { startOfficer } = require('./lib/officer');
const { startOfficerService } = require('./lib/officer-service');
const { startBankGateway } = require('./lib/bank-gateway');
const { openPage, hook, settled } = require('./lib/browser');
const { watchNotices } = require('./lib/notices');

const suite = terminalSuite();
let terminal; let page; let notes; let deadGateway;
before(async () => {
  let browser;
  ({ terminal, browser } = await suite.ready);
  deadGateway = `http://127.0.0.1:${await freePort()}`;
  ({ page } = await openPage(browser, terminal.base, {
    beforeLoad: (p) => p.addInitScript((env) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      localStorage.setItem('vel.ge.cfg', JSON.stringify({ _sanitized_v2: true, env, key: 'client-1', user: 'ws-user', fmode: 'ts', last: '2026-06-09T00:00:00.000' }));
    }, deadGateway),
  }));
  notes = await watchNotices(page);
  await setSettings({ secret: 'sb-secret', nonce: 'n-1' });
  await hook(page, 'mode-toggle').click();
  await hook(page, 'tab-bank').click();
});

async function setSettings(values) {
  await hook(page, 'settings-open').click();
  for (const [member, value] of Object.entries(values)) {
    const control = hook(page, `cfg-${member}`);
    if (await control.evaluate((e) => e.tagName === 'SELECT')) await control.selectOption(value); else await control.fill(value);
  }
  await hook(page, 'settings-save').click();
  await settled(page);
}

const logText = () => hook(page, 'bank-log').innerText();
async function press(button, route) {
  const [request] = await Promise.all([page.waitForRequest((r) => r.url().endsWith(route)), hook(page, button).click()]);
  await page.waitForFunction(() => !document.querySelector('[data-test="bank-log"]').textContent.startsWith('⏳'));
  return JSON.parse(request.postData());
}

test('the movements SOAP dry run sends the settings of either filter and shows the envelope; a bad filter its error', async () => {
  const credentials = { base_url: deadGateway, api_key: 'client-1', username: 'ws-user', password: 'sb-secret', nonce: 'n-1' };
  const cases = [
    { settings: {}, body: { last_movement_timestamp: '2026-06-09T00:00:00.000' } },
    { settings: { fmode: 'acct', acct: 'GE44TB1100223344556677', ccy: 'usd', from: '2026-06-01', to: '2026-06-30' },
      body: { account_number: 'GE44TB1100223344556677', account_currency_code: 'USD', period_from: '2026-06-01', period_to: '2026-06-30' } },
  ];
  for (const c of cases) {
    await setSettings(c.settings);
    const answer = page.waitForResponse((r) => r.url().endsWith('/api/ge/tbc/movements')).then((r) => r.json());
    const body = await press('bank-dryrun', '/api/ge/tbc/movements');
    assert.deepEqual(body, { mode: 'dryrun', ...credentials, ...c.body });
    const data = await answer;
    assert.equal(await logText(), `✓ GetAccountMovementsRequestIo\n${data.endpoint}`);
    assert.equal(await hook(page, 'bank-soap').textContent(), data.soap_envelope);
  }
  await setSettings({ fmode: 'ts', last: '2026-06-01 00:00' });
  await press('bank-dryrun', '/api/ge/tbc/movements');
  assert.match(await logText(), /^✗ INCORRECT_INPUT_DATA: lastMovementTimestamp "2026-06-01 00:00" must match/);
  await setSettings({ last: '2026-06-09T00:00:00.000', acct: '' });
});

test('the live test: a gateway that refuses gives the error and the suite\'s log lines', async () => {
  const body = await press('bank-live', '/api/ge/tbc/movements');
  assert.equal(body.mode, 'rest');
  const lines = (await logText()).split('\n');
  assert.match(lines[0], /^✗ OAuth2 request/);
  assert.ok(lines.some((l) => l.includes(`POST ${deadGateway}/oauth/token`)), 'the suite\'s own log follows');
});

test('the live test report: gateway, balances, transfers, movements and the table of movements', async () => {
  const report = {
    ok: true, gateway_url: 'https://bank-sandbox.example.invalid', oauth_scope: 'bab_accounts bab_transfers', oauth_expires: 3600, total: 40,
    balance_gel: { currency: 'GEL', currentBalance: 1520.5, availableBalance: 1500 }, balance_usd: { currency: 'USD', currentBalance: 99.999, availableBalance: 0 },
    transfer_result: { status_code: 207, succeeded: [{ position: 1, transferId: 9001 }, { position: 3, transferId: 9003 }] },
    movements: [
      { movementId: 'M-1', debitCredit: 1, description: 'Invoice 17', amount: { amount: 250, currency: 'GEL' }, partnerName: 'Kartli Trade', statusCode: 3 },
      { movementId: 'M-2', debitCredit: 0, description: 'Fee <b>', amount: { amount: 1.5, currency: 'USD' }, partnerName: '', statusCode: 13 },
      { movementId: 'M-3', debitCredit: 0, description: 'No check', amount: { amount: 7, currency: 'EUR' }, statusCode: 6 },
    ],
    validations: [{ movement_id: 'M-1', valid: true, status_label: 'Authorized (3)' }, { movement_id: 'M-2', valid: false, status_label: 'Correction (13)' }],
    saved_to_downloads: '/home/user/Downloads/TBC-Bank-Sandbox-Report.txt', soap_envelope: '<soap/>',
  };
  await page.route('**/api/ge/tbc/movements', (route) => route.fulfill({ json: report }));
  await press('bank-live', '/api/ge/tbc/movements');
  await page.unroute('**/api/ge/tbc/movements');
  assert.equal(await logText(), [
    'Gateway: https://bank-sandbox.example.invalid · OAuth scope: bab_accounts bab_transfers · expires in 3600 s',
    'GEL: current 1520.50 · available 1500.00 GEL',
    'USD: current 100.00 · available 0.00 USD',
    'Transfers: 9001, 9003 · HTTP 207 · status Finished',
    'Movements: 3 / 40',
    'Report saved: /home/user/Downloads/TBC-Bank-Sandbox-Report.txt',
  ].join('\n'));
  const rows = await page.locator('#bankMovements tbody tr').evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent.trim()).concat(tr.cells[5].className)));
  assert.deepEqual(rows, [
    ['M-1', 'CR', '250.00 GEL', 'Kartli Trade', 'Invoice 17', 'Authorized (3)', 'status-ok'],
    ['M-2', 'DR', '1.50 USD', '', 'Fee <b>', 'Correction (13)', 'status-mid'],
    ['M-3', 'DR', '7.00 EUR', '', 'No check', '6', ''],
  ]);
});

const ACCOUNT = 'GE61TB7777777777777777';
// The environment the bank tools use, as if chosen in the settings.
const useGateway = (env) => page.evaluate((url) => {
  localStorage.setItem('vel.ge.cfg', JSON.stringify({ ...JSON.parse(localStorage.getItem('vel.ge.cfg')), env: url }));
}, env);
const movement = (id, amount, isDebit, purpose) => ({ movementId: id, amount, currency: 'GEL', isDebit, statusCode: 1, purpose,
  valueDate: '2026-06-09', customerAccountInfo: { accountIban: ACCOUNT } });

test('the sandbox sync goes to the officer-side service (the profile\'s account when none is set) and reports in Russian; its failures say why', async () => {
  const gateway = await startBankGateway({
    clientId: 'client-1', clientSecret: 'sb-secret',
    movements: [movement('MV-1', 250, false, 'Invoice 17'), movement('MV-2', 1.5, true, 'Commission for transfer'), movement('MV-3', 80, true, 'Office rent')],
    balances: { GEL: { currentBalance: 1520.5, availableBalance: 1500 }, USD: { currentBalance: 100, availableBalance: 0 } },
    succeeded: [{ position: 2, transferId: 9001 }, { position: 3, transferId: 9002 }],
  });
  // The service reaches its configured gateway only: here, the stand-in.
  const service = await startOfficerService({ terminalPort: terminal.port, env: { VEL_BANK_SANDBOX_BASE_URL: gateway.base } });
  try {
    await useGateway(gateway.base);
    const sent = await press('bank-sync', '/api/ge/officer-sync-sandbox');
    assert.deepEqual(sent, { base_url: gateway.base, client_id: 'client-1', client_secret: 'sb-secret', account: ACCOUNT });
    assert.equal(await logText(), [
      `✅ Песочница банка: ${gateway.base}`, `Счёт: ${ACCOUNT}`, 'Добавлено снимков баланса: 2',
      'Загружено движений по счёту: 3', 'Добавлено комиссий: 1', 'Трансграничные переводы: 9001, 9002 · статус Finished · поиск 9001',
    ].join('\n'));
    assert.equal(await notes.last(), '✅ Данные песочницы переданы в Ядро Офицера (:8080)');
    const charges = await (await fetch(`${service.base}/api/charges`)).json();
    assert.deepEqual(charges.messages.map((c) => `${c.id} ${c.amount} ${c.ccy}`), ['BNK-MV-2 1.50 GEL']);

    // A gateway other than the configured one is not reached.
    await useGateway(deadGateway);
    await press('bank-sync', '/api/ge/officer-sync-sandbox');
    assert.equal(await logText(), `✗ the sandbox sync reaches only the configured bank gateway (bank.sandbox_base_url), not "${deadGateway}"`);
    await gateway.stop();
    await useGateway(gateway.base);
    await press('bank-sync', '/api/ge/officer-sync-sandbox');
    assert.match(await logText(), /^✗ bank sandbox: OAuth2 request failed: /);
  } finally {
    await service.stop();
    await gateway.stop();
  }

  const officer = await startOfficer();
  try {
    officer.answer('sync', { status: 500, text: 'boom' });
    await press('bank-sync', '/api/ge/officer-sync-sandbox');
    assert.equal(await logText(), '✗ Daduruz Uruv answered the sandbox sync with status 500 and no report');
    assert.equal(officer.of('sync')[0].headers['x-vel-key'], 'xyz', 'the terminal adds its key; the page holds none');
  } finally {
    await officer.stop();
  }
});
