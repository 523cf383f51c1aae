// ---- One payment: facts, findings, the two messages -------------------------
const detail = { id: '', receipt: null };

function fact(label, value) {
  return value ? html`<dt>${tr(label)}</dt><dd>${value}</dd>` : html``;
}

function renderDetail() {
  const r = detail.receipt;
  show($('detailEmpty'), !r);
  show($('detailBody'), !!r);
  show($('actions'), !!r);
  if (!r) return;
  const fee = (r.BookedCharges || [])[0];
  const findings = Array.isArray(r.Findings) ? r.Findings : [];
  setHtml($('detailBody'), html`
    <h3 data-test="detail-id">${r.ID} · <span class="book book-${r.Book}" data-test="detail-book">${tr(r.Book)}</span> (${r.txSts})</h3>
    <dl class="facts">
      ${fact('colDebtor', `${(r.Debtor || {}).Name || ''} · ${(r.Debtor || {}).Account || ''}`)}
      ${fact('colCreditor', `${(r.Creditor || {}).Name || ''} · ${(r.Creditor || {}).Account || ''} · ${(r.CreditorAgent || {}).BIC || ''}`)}
      ${fact('colAmount', amountText(r.Amount))}
      ${fact('factMsg', r.MsgID)}${fact('factE2E', r.EndToEndID)}${fact('factUETR', r.UETR)}
      ${fact('factRail', r.Rail)}${fact('factPurpose', [r.PurposeCode, r.CategoryPurpose].filter(Boolean).join(' / '))}
      ${fact('factRemittance', r.Remittance)}${fact('factFee', fee ? `${fee.amt} ${fee.ccy} (${fee.ref})` : '')}
      ${fact('factReason', r.stsRsn ? `${r.stsRsn} ${r.reasonName || ''}` : '')}${fact('factNote', r.Note)}
    </dl>
    <h4>${tr('findings')}</h4>
    ${findings.length ? html`<ul class="findings" data-test="findings">${findings.map((f) => html`
      <li class="sev-${f.Severity}">${f.Severity} · ${f.RuleID}: ${f.Message}</li>`)}</ul>` : html`<p>${tr('noFindings')}</p>`}`);
  $('pain002').textContent = r.pain002 || '';
  $('release').disabled = r.Book !== 'Ready';
  $('settle').disabled = r.Book !== 'Sent';
  $('reject').disabled = !['Ready', 'Hold'].includes(r.Book);
  $('hold').disabled = r.Book !== 'Ready';
}

async function showPayment(id) {
  const [receipt, message] = await Promise.all([
    apiGet(`/api/payments/${encodeURIComponent(id)}/pacs002`),
    apiGet(`/api/payments/${encodeURIComponent(id)}/pain001`),
  ]);
  if (!receipt.ok) {
    notice(receipt.error, 'bad');
    return;
  }
  detail.id = id;
  detail.receipt = receipt.data;
  $('pain001').textContent = message.ok ? message.data.xml : '';
  renderDetail();
}

onLanguageChange(renderDetail);
