// ---- One payment: facts, approvals, findings, the two messages ---------------
const detail = { id: '', receipt: null };

function fact(label, value, test = '') {
  return value ? html`<dt>${tr(label)}</dt><dd data-test="${test || null}">${value}</dd>` : html``;
}

// Four eyes: {given, needed, by} of a payment whose release needs two
// officers, or null. Records list the names; a first release answers the
// count.
function approvalsOf(r) {
  const a = r && r.approvals;
  if (a && !Array.isArray(a) && typeof a === 'object' && a.needed) return { given: a.given || 0, needed: a.needed, by: a.by || [] };
  const by = Array.isArray(a) ? a : [];
  return r && r.approvals_needed ? { given: by.length, needed: r.approvals_needed, by } : null;
}

function approvalsText(r) {
  const a = approvalsOf(r);
  if (!a) return '';
  const by = a.by.length ? ` · ${tr('approvedBy', { names: a.by.join(', ') })}` : '';
  return tr('approvals', { given: a.given, needed: a.needed }) + by;
}

// The current officer has given this payment's first approval already.
function sameOfficerAgain() {
  const a = approvalsOf(detail.receipt);
  return !!(a && officer.name && a.by.includes(officer.name));
}

const party = (p) => (p || {}).Name || '';
const account = (p) => (p || {}).Account || '';
const purposeOf = (r) => [r.PurposeCode, r.CategoryPurpose].filter(Boolean).join(' / ');

function renderFindings(r) {
  const findings = Array.isArray(r.Findings) ? r.Findings : [];
  if (!findings.length) return html`<p>${tr('noFindings')}</p>`;
  return html`<ul class="findings" data-test="findings">${findings.map((f) => {
    const text = findingText(f);
    return html`<li class="sev-${f.Severity}" data-test="finding" title="${f.Message}"><span class="sev">${tr(`sev_${f.Severity}`)}</span>
      ${text.title ? html`<b>${text.title}</b> — ` : ''}${text.detail} <span class="rule">${f.RuleID}</span></li>`;
  })}</ul>`;
}

// Which actions the payment's book allows.
const ACTION_BOOKS = { release: ['Ready'], settle: ['Sent'], reject: ['Ready', 'Hold'], hold: ['Ready'], review: ['Hold'] };

function renderDetail() {
  const r = detail.receipt;
  show($('detailEmpty'), !r);
  show($('detailBody'), !!r);
  Object.entries(ACTION_BOOKS).forEach(([action, books]) => { $(action).disabled = !r || !books.includes(r.Book); });
  $('reason').disabled = !r;
  $('note').disabled = !r;
  if (!r) {
    setHtml($('detailBody'), '');
    $('pain001').textContent = '';
    $('pain002').textContent = '';
    return;
  }
  const fee = (r.BookedCharges || [])[0];
  setHtml($('detailBody'), html`
    <h3 data-test="detail-id">${r.ID} · <span class="book book-${r.Book}" data-test="detail-book">${tr(r.Book)}</span> (${r.txSts})</h3>
    <dl class="facts">
      ${fact('colAmount', amountText(r.Amount), 'detail-amount')}
      ${fact('colDebtor', party(r.Debtor))}${fact('factDebtorAccount', account(r.Debtor))}
      ${fact('colCreditor', party(r.Creditor))}
      ${fact('factCreditorAccount', [account(r.Creditor), (r.CreditorAgent || {}).BIC].filter(Boolean).join(' · '))}
      ${fact('factApprovals', approvalsText(r), 'approvals')}
      ${fact('factRail', r.Rail)}${fact('factPurpose', purposeOf(r))}
      ${fact('factMsg', r.MsgID)}${fact('factE2E', r.EndToEndID)}${fact('factUETR', r.UETR)}
      ${fact('factRemittance', r.Remittance)}${fact('factFee', fee ? `${groupedDecimal(fee.amt)} ${fee.ccy} (${fee.ref})` : '')}
      ${fact('factReason', r.stsRsn ? `${r.stsRsn} ${r.reasonName || ''}` : '')}${fact('factNote', r.Note)}
    </dl>
    <h4>${tr('findings')}</h4>
    ${renderFindings(r)}`);
  $('pain002').textContent = r.pain002 || '';
}

// Reason and note belong to the payment they were typed for.
function clearActionFields() {
  $('reason').value = '';
  $('note').value = '';
}

// Shows the payment `id` ('' for none). Reason and note are cleared when it
// is another payment than the one shown.
async function showPayment(id) {
  if (id !== detail.id) {
    clearActionFields();
    detail.id = id;
    detail.receipt = null;
    $('pain001').textContent = '';
    renderDetail();
  }
  if (!id) return;
  const [receipt, message] = await Promise.all([
    apiGet(`/api/payments/${encodeURIComponent(id)}/pacs002`),
    apiGet(`/api/payments/${encodeURIComponent(id)}/pain001`),
  ]);
  if (detail.id !== id) return;  // another payment was chosen meanwhile
  if (!receipt.ok) {
    notice(receipt.error, 'bad');
    return;
  }
  detail.receipt = receipt.data;
  $('pain001').textContent = message.ok ? message.data.xml : '';
  renderDetail();
}

onLanguageChange(renderDetail);
