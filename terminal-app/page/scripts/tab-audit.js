// ---- PMPG audit: address field lengths, truncations, decision trail --------
const codePoints = (s) => Array.from(String(s || '')).length;

function addressRows(a) {
  const rows = [
    ['TwnNm', a.town_name, 35, true], ['TwnLctnNm', a.town_location, 35, false], ['DstrctNm', a.district_name, 35, false],
    ['CtrySubDvsn', a.country_sub_div, 35, false], ['StrtNm', a.street_name, 70, true], ['BldgNb', a.building, 16, true],
    ['BldgNm', a.building_name, 35, false], ['Flr', a.floor, 70, false], ['Room', a.room, 70, false],
    ['PstCd', a.post_code, 16, true], ['Ctry', a.country, 2, true],
  ].filter(([, value, , always]) => always || value);
  (a.adr_lines || []).forEach((line, i) => rows.push([`AdrLine ${i + 1}`, line, 70, true]));
  return rows;
}

function addressTable(title, address) {
  return html`<div><h3 class="pane-title">${title}</h3><table>
    <thead><tr><th>${tr('field')}</th><th>${tr('value')}</th><th>${tr('len')}</th><th>${tr('limit')}</th><th></th></tr></thead>
    <tbody>${addressRows(address || {}).map(([tag, value, limit]) => {
      const len = codePoints(value);
      return html`<tr class="${len > limit ? 'over' : ''}"><td class="mono">${tag}</td><td>${value || ''}</td><td>${len}</td><td>${limit}</td><td>${len > limit ? '✗ > limit' : '✓'}</td></tr>`;
    })}</tbody></table></div>`;
}

function renderAudit() {
  const p = state.last && state.last.payment;
  if (!p) { setHtml($('auditPanel'), html`<p class="empty-note">${tr('noResult')}</p>`); return; }
  const truncs = p.truncations || [];
  const trail = p.decision_trail || [];
  setHtml($('auditPanel'), html`
    <div class="audit-grid">
      ${addressTable(`${tr('pDebtor')} · Dbtr/PstlAdr`, p.debtor && p.debtor.address)}
      ${addressTable(`${tr('pCreditor')} · Cdtr/PstlAdr`, p.creditor && p.creditor.address)}
    </div>
    <h3 class="pane-title">${tr('trunc')}</h3>
    ${truncs.length ? html`<table><thead><tr><th>${tr('field')}</th><th>${tr('before')}</th><th>${tr('after')}</th><th>${tr('len')}</th></tr></thead>
      <tbody>${truncs.map((t) => html`<tr><td class="mono">${t.field_path}</td><td>${t.original}</td><td>${t.kept}</td><td>${t.original_len} → ${t.limit}</td></tr>`)}</tbody></table>`
      : html`<p class="empty-note">${tr('noTrunc')}</p>`}
    <h3 class="pane-title">${tr('trail')}</h3>
    ${trail.length ? html`<table><thead><tr><th>${tr('stage')}</th><th>${tr('field')}</th><th>${tr('before')}</th><th>${tr('after')}</th><th>${tr('rule')}</th></tr></thead>
      <tbody>${trail.map((d) => html`<tr><td class="mono">${d.stage}</td><td class="mono">${d.field_path}</td><td>${d.before}</td><td>${d.after}</td><td class="mono">${d.rule_id}</td></tr>`)}</tbody></table>`
      : html`<p class="empty-note">${tr('noTrail')}</p>`}`);
}
