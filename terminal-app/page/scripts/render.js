// ---- Rendering one processing result ---------------------------------------
function resultSummary(r) { return r.summary || (r.payment && r.payment.summary) || {}; }

function renderResult(r) {
  const p = r.payment || {};
  const summary = resultSummary(r);
  const signal = summary.signal || 'RED';
  const light = $('light');
  light.dataset.signal = signal;
  light.removeAttribute('aria-busy');
  $('lightText').textContent = tr(`s${signal}`);
  $('counts').textContent = `BLOCK ${summary.block_count || 0} · WARN ${summary.warn_count || 0} · INFO ${summary.info_count || 0}`;
  $('orderType').textContent = String(p.tbc_order_type || '—').replace(/^myg:/, '').replace(/PaymentOrderIo$/, '');

  $('latinName').textContent = `SWIFT Latin: ${(p.debtor && p.debtor.name_latin) || '—'}`;
  renderBankBadge(r, p);
  if (!val('CdtrBank') && p.creditor_agent && p.creditor_agent.name) setVal('CdtrBank', p.creditor_agent.name);
  refreshFieldHints();
  renderRegisters(p.registers || {});
  renderPurpose(r, p.registers || {});
  renderCreditorBadge(p);
  renderIntermediaryHint(p);
  renderFindings(r);
  renderFieldErrors(sortedFindings(r));
  renderOutputs();
  performance.mark('vel-result'); // user timing: what the page benchmarks measure
}

function renderBankBadge(r, p) {
  const badge = $('bankBadge');
  const invalid = sortedFindings(r).find((f) => f.rule_id === 'GE.IBAN.DEBTOR_INVALID');
  if (invalid) {
    badge.textContent = invalid.message;
    badge.className = 'badge bad';
    setVal('DbtrBic', '');
    return;
  }
  const agent = p.debtor_agent || {};
  if (agent.bic) {
    badge.textContent = `${agent.bank_code || ''} · ${agent.name_ge || agent.name || ''} (${agent.bic}) · MOD-97 OK`;
    badge.className = 'badge good';
    setVal('DbtrBic', agent.bic);
  } else {
    resetBankBadge();
  }
}

function resetBankBadge() {
  const badge = $('bankBadge');
  badge.textContent = '—';
  badge.className = 'badge';
  $('DbtrAccount').classList.remove('invalid');
}

function renderRegisters(reg) {
  const parts = [`Dbtr: ${reg.debtor_tax_id || '—'}`];
  if (reg.creditor_tax_id) parts.push(`Cdtr: ${reg.creditor_tax_id}`);
  if (reg.treasury_code) parts.push(`Treasury: ${reg.treasury_code}${reg.treasury_name ? ` (${reg.treasury_name})` : ''}`);
  if (reg.ultimate_tax_id) parts.push(`Ultimate: ${reg.ultimate_tax_id}`);
  $('reg2').textContent = parts.join('   ');
  $('reg3').textContent = `→ ${reg.clean_remittance || ''}`;
}

function suggestionText(s) {
  const def = state.lang === 'ka' ? s.definition_ka : state.lang === 'ru' ? s.definition_ru : '';
  return def || s.name || s.definition || '';
}

function renderPurpose(r, reg) {
  const code = reg.purpose_code || '';
  const row = purposeRow(code);
  const name = (row && suggestionText(row)) || reg.purpose_name || '';
  setHtml($('purposeHint'), code ? html`${tr('autoDetected')}<code>&lt;Purp&gt;${code}</code> <code>&lt;CtgyPurp&gt;${reg.category_purpose || 'SUPP'}</code> ${name}` : html``);
  // The AUTO entry names the code it stands for, so the list itself shows
  // what will be sent.
  const auto = $('Purpose').options[0];
  if (auto && auto.value === 'AUTO') {
    auto.textContent = code && val('Purpose') === 'AUTO' ? `AUTO → ${code}${name ? ` · ${name}` : ''}` : tr('purposeAuto');
  }
  const suggestions = r.purpose_suggestions || [];
  setHtml($('purposeChips'), suggestions.map((s) => html`<button type="button" class="chip-btn" data-test="purpose-chip"
    data-code="${s.code}" data-category="${s.category_purpose || ''}" ${s.code === code ? html`data-active="true"` : ''}
    title="${s.definition || s.name}"><b>${s.code}</b> · ${suggestionText(s)}</button>`));
}

function renderCreditorBadge(p) {
  const rail = p.rail || val('Rail');
  const ccy = (p.amount && p.amount.currency) || val('Currency');
  const badge = $('cdtrBadge');
  badge.textContent = rail === 'SWIFT' || ccy !== 'GEL' ? 'CROSS-BORDER' : rail === 'DLT' ? 'DLT' : 'DOMESTIC ATS';
  badge.className = `badge ${badge.textContent === 'CROSS-BORDER' ? 'info' : ''}`;
}

// Whether the payment's intermediary is one that routing added, not the user.
function addedByRouting(p) {
  return (p.decision_trail || []).some((d) => d.rule_id === 'GE.ROUTING.INTERMEDIARY_ADDED');
}

// An intermediary that routing put into the messages is shown in the
// intermediary field, marked as added, with a way to keep or remove it.
function renderIntermediaryHint(p) {
  const im = p.intermediary_agent;
  const added = !!(im && im.bic && !val('IntrmyBic') && addedByRouting(p));
  show($('intrmyHint'), added);
  $('intrmyHintText').textContent = added ? `${tr('autoIntrmy')}${im.bic}${im.name ? ` · ${im.name}` : ''}` : '';
  $('IntrmyBic').placeholder = added ? im.bic : '';
  $('IntrmyName').placeholder = added ? (im.name || '') : '';
  $('IntrmyBic').closest('fieldset').classList.toggle('routed', added);
  $('intrmyApply').dataset.bic = added ? im.bic : '';
  $('intrmyApply').dataset.name = added ? (im.name || '') : '';
}

// Re-renders what depends on the language without a new run.
function rerenderLast() {
  if (state.last) renderResult(state.last); else refreshFieldHints();
}
