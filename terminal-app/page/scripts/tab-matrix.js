// ---- 1C/Balance matrix: what was typed against what the core works with ----
function renderMatrix() {
  const r = state.last;
  if (!r || !r.payment) { setHtml($('matrixPanel'), html`<p class="empty-note">${tr('noResult')}</p>`); return; }
  const p = r.payment;
  const s = resultSummary(r);
  const d = p.debtor || {}; const c = p.creditor || {}; const reg = p.registers || {}; const agent = p.debtor_agent || {};
  const rows = [
    [tr('debtorName'), val('DbtrName'), d.name_latin || d.name],
    [tr('tin'), val('DbtrTIN'), d.tax_id],
    [tr('debtorIban'), val('DbtrAccount'), `${d.account || ''} · ${agent.bic || '—'}`],
    [tr('creditorName'), val('CdtrName'), c.name_latin || c.name],
    [tr('creditorAccount'), val('CdtrAccount'), `${c.is_iban ? 'IBAN · ' : 'Othr/Id · '}${c.account || ''}`],
    [tr('remittance'), val('Remittance'), reg.clean_remittance],
    [tr('purposeTxt'), val('Purpose'), `${reg.purpose_code || ''} / ${reg.category_purpose || 'SUPP'}`],
    [tr('orderKind'), '', p.tbc_order_type],
    [tr('charges'), val('ChrgBr'), p.charge_bearer],
  ];
  const status = s.can_release
    ? `READY FOR BANK SERVER SUBMISSION (pain.001.001.09 MsgId: ${p.message_id || ''})`
    : `HOLD ON CLIENT TERMINAL (${s.block_count || 0} errors to fix before sending to Bank Server)`;
  setHtml($('matrixPanel'), html`<h3 class="pane-title">${tr('matrixT')}</h3>
    <table><thead><tr><th>${tr('field')}</th><th>${tr('asRecv')}</th><th>${tr('value')}</th></tr></thead>
    <tbody>${rows.map(([label, typed, working]) => html`<tr><th scope="row">${label}</th><td>${typed || '—'}</td><td class="mono">${working || '—'}</td></tr>`)}
      <tr><th scope="row">${tr('initiation')}</th><td colspan="2" class="${s.can_release ? 'status-ok' : 'status-bad'}">${status}</td></tr>
    </tbody></table>`);
}
