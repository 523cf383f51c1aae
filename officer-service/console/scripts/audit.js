// ---- The audit tab: who did what and when, and whether the chain holds -----
const audit = { data: null };

// "REJECT_AC01" reads "Rejected (AC01)"; an action without a text of its own
// stays as the book wrote it.
function actionText(action) {
  const reject = /^REJECT_(\w+)$/.exec(action || '');
  if (reject) return `${tr('act_REJECT')} (${reject[1]})`;
  return hasText(`act_${action}`) ? tr(`act_${action}`) : action;
}

// Where a broken chain breaks, as the service names it: the payment, the
// message or the entry, with its reason.
function breakText(d) {
  const breaks = Array.isArray(d.breaks) ? d.breaks : [];
  if (!breaks.length) return tr('chainUnknown');
  return breaks.map((b) => {
    let where = tr('chainUnknown');
    if (b.payment) where = tr('chainBrokenAt', { ref: b.payment });
    else if (b.message) where = tr('chainBrokenMessage', { ref: b.message });
    else if (b.index) where = tr('chainBrokenEntry', { index: b.index });
    return b.reason ? `${where} (${b.reason})` : where;
  }).join('; ');
}

function renderAudit() {
  const d = audit.data;
  if (!d) return;
  const chain = $('chain');
  chain.dataset.state = d.valid ? 'valid' : 'broken';
  chain.textContent = d.valid
    ? tr('chainValid', { length: d.length, head: String(d.head_hash || '').slice(0, 12) })
    : tr('chainBroken', { where: breakText(d) });
  const entries = Array.isArray(d.entries) ? d.entries : [];
  setHtml($('auditRows'), entries.length ? entries.map((e) => html`<tr data-test="audit-row" data-payment="${e.uuid}">
    <td class="date">${stampText(e.timestamp)}</td><td>${e.officer || tr('service')}</td>
    <td>${actionText(e.action)}</td><td class="ref">${e.uuid}</td><td>${tr(e.status)}</td>
    <td class="note">${e.note || ''}</td></tr>`) : html`<tr><td colspan="6">${tr('noAudit')}</td></tr>`);
}

async function loadAudit(full) {
  const res = await apiGet(`/api/audit?limit=200${full ? '&full=1' : ''}`);
  if (!res.ok) {
    notice(tr('unreachable', { error: res.error }), 'bad');
    return;
  }
  audit.data = res.data;
  renderAudit();
}

function showView(name) {
  $$('#views [role="tab"]').forEach((tab) => {
    const on = tab.dataset.view === name;
    tab.setAttribute('aria-selected', String(on));
    tab.tabIndex = on ? 0 : -1;
  });
  show($('paymentsView'), name === 'payments');
  show($('auditView'), name === 'audit');
  if (name === 'audit') loadAudit(false); else loadList();
}

function wireAudit() {
  $('views').addEventListener('click', (e) => {
    const tab = e.target.closest('[data-view]');
    if (tab) showView(tab.dataset.view);
  });
  $('views').addEventListener('keydown', (e) => {
    if (e.key !== 'ArrowLeft' && e.key !== 'ArrowRight') return;
    const next = $('viewPayments').getAttribute('aria-selected') === 'true' ? 'audit' : 'payments';
    showView(next);
    $(next === 'audit' ? 'viewAudit' : 'viewPayments').focus();
  });
  $('auditRefresh').addEventListener('click', () => loadAudit(false));
  $('auditFull').addEventListener('click', () => loadAudit(true));
  onLanguageChange(renderAudit);
}
