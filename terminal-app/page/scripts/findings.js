// ---- Findings: the error summary with reason codes, explanations and fixes --
const SEVERITY_ORDER = { BLOCK: 0, WARN: 1, INFO: 2 };

// ISO 20022 status reason code of a blocking rule.
function reasonCode(ruleId) {
  const id = ruleId || '';
  if (id.startsWith('GE.IBAN.') || id.startsWith('GE.ACCT.')) return 'AC01';
  if (id.startsWith('GE.PMPG.')) return 'BE04';
  if (id === 'GE.TBC.FEE_BEN_FORBIDDEN') return 'CH16';
  if (id.startsWith('GE.TBC.FX_BANK_BIC')) return 'RC01';
  if (id.startsWith('GE.TIN.') || id.startsWith('GE.TBC.TREASURY_') || id.startsWith('GE.TBC.ULTMT_DBTR_')) return 'RR04';
  if (id.startsWith('GE.AMOUNT.')) return 'AM09';
  return 'NARR';
}

// Finding field path to form field: the first entry whose path is a prefix wins.
const FIELD_MAP = [
  ['Debtor.Name', 'DbtrName'], ['Debtor.Account', 'DbtrAccount'], ['Debtor.TaxID', 'DbtrTIN'],
  ['Debtor.Address.TownName', 'DbtrCity'], ['Debtor.Address.StreetName', 'DbtrStreet'],
  ['Debtor.Address.Building', 'DbtrBuilding'], ['Debtor.Address.PostCode', 'DbtrPost'], ['Debtor.Address', 'DbtrCity'],
  ['Creditor.Name', 'CdtrName'], ['Creditor.Account', 'CdtrAccount'], ['Creditor.TaxID', 'CdtrTIN'],
  ['Creditor.Address.TownName', 'CdtrCity'], ['Creditor.Address.StreetName', 'CdtrStreet'],
  ['Creditor.Address.Building', 'CdtrBuilding'], ['Creditor.Address.PostCode', 'CdtrPost'], ['Creditor.Address', 'CdtrCity'],
  ['CreditorAgent', 'CdtrBic'], ['ChargeBearer', 'ChrgBr'], ['Amount', 'Amount'], ['Rail', 'Rail'], ['Currency', 'Currency'],
  ['Registers.TreasuryCode', 'CdtrTIN'], ['Registers.CleanRemittance', 'Remittance'], ['UltimateDebtor', 'TPName'],
];
// Suggestion field path to form field: only these exact paths get a fix button.
const FIX_MAP = {
  'Debtor.Account': 'DbtrAccount', 'Debtor.TaxID': 'DbtrTIN', 'Debtor.Address.TownName': 'DbtrCity',
  'Debtor.Address.Building': 'DbtrBuilding', 'Debtor.Address.PostCode': 'DbtrPost',
  'Creditor.Account': 'CdtrAccount', 'Creditor.TaxID': 'CdtrTIN', 'Creditor.Address.TownName': 'CdtrCity',
  'Creditor.Address.Building': 'CdtrBuilding', 'Creditor.Address.PostCode': 'CdtrPost',
  'CreditorAgent.BIC': 'CdtrBic', ChargeBearer: 'ChrgBr', 'Registers.TreasuryCode': 'CdtrTIN', Rail: 'Rail',
  Currency: 'Currency',
};

function fieldForPath(path) {
  const hit = FIELD_MAP.find(([prefix]) => (path || '').startsWith(prefix));
  return hit ? hit[1] : '';
}

// The rulepack rule that says in words what a core check found, for the
// checks that have no text of their own: its texts exist in every language.
const RULEPACK_COUNTERPART = {
  'GE.IBAN.DEBTOR_INVALID': 'IBAN-003', 'GE.IBAN.CREDITOR_INVALID': 'IBAN-001', 'GE.IBAN.FOREIGN_MOD97': 'IBAN-001',
  'GE.PMPG.DEBTOR_UNSTRUCTURED': 'ADDR-003', 'GE.PMPG.CREDITOR_UNSTRUCTURED': 'ADDR-001',
  'GE.AMOUNT.NON_POSITIVE': 'AMNT-001', 'GE.TBC.FX_BANK_BIC_INVALID': 'BIC-001', 'GE.3REG.PURPOSE_INVALID': 'PURP-002',
};
// Placeholder checks name the side in their field path.
const PLACEHOLDER_COUNTERPART = { Debtor: 'ADDR-005', Creditor: 'ADDR-006' };

function rulepackText(ruleId) {
  const rule = ((state.ref && state.ref.client_rules) || []).find((r) => r.id === ruleId);
  const text = rule && rule.text && (rule.text[state.lang] || null);
  return text && (text.title || text.why) ? text : null;
}

function counterpartRule(f) {
  if (/^GE\.PMPG\.PLACEHOLDER/.test(f.rule_id || '')) return PLACEHOLDER_COUNTERPART[(f.field_path || '').split('.')[0]];
  return RULEPACK_COUNTERPART[f.rule_id];
}

// Explanation of a finding in the current language: the rulepack's text of
// its rule, the terminal's built-in explanations (Vovizazn, and Russian for
// the account findings), and in the
// languages other than the core's own English the text of the rulepack rule
// that says the same.
function explanation(f) {
  const own = rulepackText(f.rule_id);
  if (own) return own;
  if (state.lang === 'ka' && KA_EXPLANATIONS[f.rule_id]) return KA_EXPLANATIONS[f.rule_id];
  if (state.lang === 'ru' && RU_EXPLANATIONS[f.rule_id]) return RU_EXPLANATIONS[f.rule_id];
  const counterpart = state.lang !== 'en' && counterpartRule(f);
  return counterpart ? rulepackText(counterpart) : null;
}

// The message of a finding: the page's own findings are written in the
// current language, the core's are its English text.
function findingMessage(f) {
  return f.page_text ? trFill(f.page_text.key, f.page_text.values) : f.message;
}

// One line for the field the finding belongs to.
function findingTitle(f) {
  if (f.page_text) return findingMessage(f);
  const ex = explanation(f);
  return ex && ex.title ? ex.title : f.message;
}

function sortedFindings(result) {
  const list = (result.summary && result.summary.findings) || (result.payment && result.payment.findings) || [];
  return list.map((f, i) => ({ f, i }))
    .sort((a, b) => ((SEVERITY_ORDER[a.f.severity] ?? 3) - (SEVERITY_ORDER[b.f.severity] ?? 3)) || (a.i - b.i))
    .map((x) => x.f);
}

function renderFindings(result) {
  const findings = sortedFindings(result);
  state.fixes = [];
  $('findingsCount').textContent = String(findings.length);
  show($('findingsCard'), findings.length > 0 || state.outputOpen || state.itMode);
  const rows = findings.map((f) => {
    const sev = f.severity === 'BLOCK' ? `BLOCK · ${reasonCode(f.rule_id)}` : f.severity;
    const ex = f.page_text ? null : explanation(f);
    const fieldId = fieldForPath(f.field_path);
    const s = f.suggestion;
    const fixField = s && FIX_MAP[s.field_path];
    let fixButton = html``;
    if (fixField) {
      const index = state.fixes.push({ fieldId: fixField, value: s.proposed_val ?? '' }) - 1;
      fixButton = html`<button type="button" class="btn small accent fix" data-test="fix" data-fix="${index}">⚡ ${tr('autoFix')} → <span class="mono">${s.proposed_val ?? ''}</span></button>`;
    }
    return html`<li class="finding" data-test="finding" data-severity="${f.severity}" data-rule="${f.rule_id}">
      <span class="finding-sev" data-test="finding-sev">${sev}</span>
      <div class="finding-msg">${ex ? html`<b>${ex.title}</b> — ${ex.why}` : findingMessage(f)}</div>
      ${ex && ex.fix ? html`<div class="finding-fix-text">${ex.fix}</div>` : ''}
      <div class="finding-meta"><span>${f.rule_id}</span>${f.field_path ? html`<button type="button" class="finding-field" data-test="finding-field" data-field="${fieldId}" title="${tr('fieldFocus')}">${f.field_path}</button>` : ''}${f.iso_tag ? html`<span>&lt;${f.iso_tag}&gt;</span>` : ''}</div>
      ${fixButton}
    </li>`;
  });
  setHtml($('findingList'), findings.length ? rows : html`<li class="no-findings">✓ ${tr('noFindings')}</li>`);
  show($('fixAll'), state.fixes.length > 0);
}

function focusField(id) {
  const el = $(id);
  if (!el) return;
  if (el.closest('#tpFields') && !checked('TP')) setThirdParty(true);
  el.scrollIntoView({ block: 'center', behavior: 'smooth' });
  el.focus({ preventScroll: true });
  el.classList.remove('flash'); void el.offsetWidth; el.classList.add('flash');
}

function applyFix(fix) {
  setVal(fix.fieldId, fix.value);
  $(fix.fieldId).classList.remove('invalid');
}

function wireFindings() {
  $('findingList').addEventListener('click', (e) => {
    const fixBtn = e.target.closest('[data-fix]');
    if (fixBtn) {
      const fix = state.fixes[Number(fixBtn.dataset.fix)];
      if (fix) { applyFix(fix); notice(`${tr('fixed')}${fix.value}`); refreshFieldHints(); runProcessing(); }
      return;
    }
    const link = e.target.closest('[data-field]');
    if (link && link.dataset.field) focusField(link.dataset.field);
  });
  $('fixAll').addEventListener('click', () => {
    if (!state.fixes.length) return;
    state.fixes.forEach(applyFix);
    notice(`${tr('fixed')}${state.fixes.length}`);
    refreshFieldHints();
    runProcessing();
  });
}
