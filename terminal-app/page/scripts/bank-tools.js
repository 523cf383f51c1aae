// ---- Bank sandbox tools of the bank API tab ----------------------------------
const LIVE_SUITE_TIMEOUT_MS = 180000; // the live suite makes a dozen bank calls
const SANDBOX_ACCOUNT_FALLBACK = 'GE61TB7777777777777777';

function movementRequest(mode) {
  const cfg = loadCfg();
  const body = { mode, base_url: cfg.env, api_key: cfg.key, username: cfg.user, password: cfg.secret, nonce: cfg.nonce };
  if (cfg.fmode === 'acct') {
    Object.assign(body, { account_number: cfg.acct, account_currency_code: cfg.ccy, period_from: cfg.from, period_to: cfg.to });
  } else {
    body.last_movement_timestamp = cfg.last;
  }
  return body;
}

function bankLog(text, kind = '') {
  const log = $('bankLog');
  log.textContent = text;
  log.className = `log ${kind}`;
}

async function withBankButton(button, work) {
  $$('.bank-tools-bar .btn').forEach((b) => { b.disabled = true; });
  button.setAttribute('aria-busy', 'true');
  try { await work(); } finally {
    $$('.bank-tools-bar .btn').forEach((b) => { b.disabled = false; });
    button.removeAttribute('aria-busy');
  }
}

// A route answer's failure text: its error member, else the transport's.
const answerError = (res) => (res.data && res.data.error) || res.error || `HTTP ${res.status}`;

async function runMovementsDryRun() {
  const body = movementRequest('dryrun');
  bankLog(`⏳ ${body.base_url} · dryrun`);
  const res = await apiPost('/api/ge/tbc/movements', body);
  if (!res.ok) { bankLog(`✗ ${shortError(answerError(res))}`, 'bad'); return; }
  bankLog(`✓ GetAccountMovementsRequestIo\n${res.data.endpoint || ''}`, 'good');
  $('bankSoap').textContent = res.data.soap_envelope || '';
  setHtml($('bankMovements'), html``);
}

const money2 = (n) => (Number.isFinite(Number(n)) ? Number(n).toFixed(2) : '—');

function liveReportLines(r) {
  const lines = [`${tr('bankGateway')}: ${r.gateway_url || '—'} · ${tr('oauthScope')}: ${r.oauth_scope || '—'} · ${tr('oauthExpires')} ${r.oauth_expires || 0} s`];
  [['GEL', r.balance_gel], ['USD', r.balance_usd], ['EUR', r.balance_eur]].forEach(([ccy, b]) => {
    if (isPlainObject(b)) lines.push(`${ccy}: ${tr('balCurrent')} ${money2(b.currentBalance)} · ${tr('balAvailable')} ${money2(b.availableBalance)} ${ccy}`);
  });
  const transfers = asObject(r.transfer_result);
  const succeeded = Array.isArray(transfers.succeeded) ? transfers.succeeded : [];
  if (succeeded.length) {
    const status = asText(asObject(r.transfer_status).status) || 'Finished';
    lines.push(`${tr('transfersLine')}: ${succeeded.map((s) => asText(asObject(s).transferId)).join(', ')} · HTTP ${transfers.status_code || ''} · ${tr('transferStatus')} ${status}`);
  }
  const movements = Array.isArray(r.movements) ? r.movements : [];
  lines.push(`${tr('movementsOf')}: ${movements.length} / ${r.total ?? movements.length}`);
  if (r.saved_to_downloads) lines.push(`${tr('reportSaved')}: ${r.saved_to_downloads}`);
  return lines;
}

function movementsTable(r) {
  const movements = (Array.isArray(r.movements) ? r.movements : []).map(asObject);
  const validations = Array.isArray(r.validations) ? r.validations : [];
  if (!movements.length) return html``;
  return html`<table class="movements">
    <thead><tr><th scope="col">${tr('movId')}</th><th scope="col">${tr('movDir')}</th><th scope="col" class="num">${tr('amount')}</th>
      <th scope="col">${tr('partner')}</th><th scope="col">${tr('movDesc')}</th><th scope="col">${tr('status')}</th></tr></thead>
    <tbody>${movements.map((m, i) => {
      const v = isPlainObject(validations[i]) ? validations[i] : null;
      const amount = asObject(m.amount);
      return html`<tr>
        <td class="mono">${asText(m.movementId)}</td>
        <td class="mono">${Number(m.debitCredit) === 1 ? 'CR' : 'DR'}</td>
        <td class="num mono">${money2(amount.amount)} ${asText(amount.currency)}</td>
        <td>${asText(m.partnerName)}</td>
        <td>${asText(m.description)}</td>
        <td class="${v ? (v.valid ? 'status-ok' : 'status-mid') : ''}">${v ? asText(v.status_label) : asText(m.statusCode)}</td>
      </tr>`;
    })}</tbody></table>`;
}

async function runLiveSandboxTest() {
  const body = movementRequest('rest');
  bankLog(`⏳ ${body.base_url} · rest`);
  setHtml($('bankMovements'), html``);
  const res = await apiPost('/api/ge/tbc/movements', body, { timeout: LIVE_SUITE_TIMEOUT_MS });
  const report = asObject(res.data);
  if (!res.ok || report.ok !== true) {
    const logs = Array.isArray(report.logs) ? report.logs.map(asText) : [];
    bankLog([`✗ ${shortError(answerError(res), 600)}`, ...logs].join('\n'), 'bad');
    return;
  }
  bankLog(liveReportLines(report).join('\n'), 'good');
  if (report.soap_envelope) $('bankSoap').textContent = report.soap_envelope;
  setHtml($('bankMovements'), movementsTable(report));
}

function sandboxSummary(r) {
  const lines = [
    `✅ Песочница банка: ${asText(r.sandbox_url) || '—'}`,
    `Счёт: ${asText(r.account) || '—'}`,
    `Добавлено снимков баланса: ${asText(r.snapshots_added) || '0'}`,
    `Загружено движений по счёту: ${asText(r.movements_loaded) || '0'}`,
    `Добавлено комиссий: ${asText(r.charges_added) || '0'}`,
  ];
  const transfer = asObject(r.cross_border_transfer);
  const ids = (Array.isArray(transfer.succeeded) ? transfer.succeeded : []).map((s) => asText(asObject(s).transferId)).filter(Boolean);
  if (ids.length || isPlainObject(r.cross_border_status) || r.cross_border_lookup) {
    const lookup = isPlainObject(r.cross_border_lookup) ? firstText(r.cross_border_lookup.id, r.cross_border_lookup.transferId) : asText(r.cross_border_lookup);
    lines.push(`Трансграничные переводы: ${ids.join(', ') || '—'} · статус ${asText(asObject(r.cross_border_status).status) || '—'}${lookup ? ` · поиск ${lookup}` : ''}`);
  }
  return lines.join('\n');
}

async function runSandboxSync() {
  const cfg = loadCfg();
  const profile = bankProfile(cfg.bankProfile);
  const account = cfg.acct || (profile && profile.default_debtor_iban) || SANDBOX_ACCOUNT_FALLBACK;
  bankLog(`⏳ ${tr('sandboxConnecting')}`);
  setHtml($('bankMovements'), html``);
  // Through the terminal, which holds the officer key and checks the service first.
  const res = await apiPost('/api/ge/officer-sync-sandbox', { base_url: cfg.env, client_id: cfg.key, client_secret: cfg.secret, account },
    { timeout: OFFICER_SYNC_TIMEOUT_MS });
  if (!res.ok) { bankLog(`✗ ${shortError(answerError(res))}`, 'bad'); return; }
  bankLog(sandboxSummary(res.data), 'good');
  notice('✅ Данные песочницы переданы в Ядро Офицера (:8080)');
}

function wireBankTools() {
  $('bankDryRun').addEventListener('click', (e) => withBankButton(e.currentTarget, runMovementsDryRun));
  $('bankLive').addEventListener('click', (e) => withBankButton(e.currentTarget, runLiveSandboxTest));
  $('bankSync').addEventListener('click', (e) => withBankButton(e.currentTarget, runSandboxSync));
}
onStartup(wireBankTools);
