// ---- The payment form: reading it, building the request, filling it ----------
const val = (id) => { const el = $(id); return el ? String(el.value ?? '').trim() : ''; };
function setVal(id, value) {
  const el = $(id);
  if (!el) return;
  const v = value ?? '';
  if (el.tagName === 'SELECT' && v !== '' && !Array.from(el.options).some((o) => o.value === v)) {
    el.add(new Option(v, v));
  }
  el.value = v;
}
const checked = (id) => !!($(id) && $(id).checked);

// The amount field read for the chosen currency: readAmount's answer plus the
// currency and its digits. An amount that cannot be read is never sent as
// another number: the request carries zero and the page reports the field.
function formAmount() {
  const currency = val('Currency') || 'GEL';
  const digits = minorDigits(currency);
  return { ...readAmount(val('Amount'), digits), currency, digits };
}

// The amount as a decimal text with the currency's digits, "" when the field
// is empty or cannot be read.
function formAmountText() {
  const a = formAmount();
  return a.ok && !a.empty ? formatMinor(a.minor, a.digits) : '';
}

// The request of the processing route: a payment instruction plus the
// WS-Security credentials of the settings.
function buildPayment() {
  const cfg = state.cfg || loadCfg();
  const amount = formAmount();
  const currency = amount.currency;
  const docNo = parseInt(val('DocNo'), 10);
  const req = {
    end_to_end_id: val('E2E'),
    execution_date: val('ExecDate'),
    document_number: Number.isFinite(docNo) ? docNo : 0,
    rail: val('Rail'),
    charge_bearer: val('ChrgBr'),
    priority: val('Priority'),
    amount: { minor: amount.ok ? amount.minor : 0, currency },
    debtor: {
      name: val('DbtrName'), tax_id: val('DbtrTIN'), account: val('DbtrAccount'),
      address: {
        street_name: val('DbtrStreet'), building: val('DbtrBuilding'), floor: val('DbtrFloor'), room: val('DbtrRoom'),
        post_code: val('DbtrPost'), town_name: val('DbtrCity'), town_location: val('DbtrLoc'), country: val('DbtrCountry') || 'GE',
      },
    },
    creditor: {
      name: val('CdtrName'), tax_id: val('CdtrTIN'), account: val('CdtrAccount'),
      address: {
        street_name: val('CdtrStreet'), building: val('CdtrBuilding'), floor: val('CdtrFloor'), room: val('CdtrRoom'),
        post_code: val('CdtrPost'), town_name: val('CdtrCity'), country: val('CdtrCountry'),
      },
    },
    creditor_agent: { bic: val('CdtrBic'), name: val('CdtrBank') },
    raw_remittance: val('Remittance'),
    registers: {
      purpose_code: val('Purpose') === 'AUTO' ? '' : val('Purpose'),
      category_purpose: val('CategoryPurpose') === 'AUTO' ? '' : val('CategoryPurpose'),
    },
    wsse_user: cfg.user || '', wsse_pass: cfg.secret || '', wsse_nonce: cfg.nonce || '',
  };
  if (val('IntrmyBic')) req.intermediary_agent = { bic: val('IntrmyBic').toUpperCase(), name: val('IntrmyName') };
  // An intermediary without a BIC tells the core not to add one by routing.
  else if (state.noIntermediary) req.intermediary_agent = { bic: '', name: '' };
  if (checked('TP')) req.ultimate_debtor = { name: val('TPName'), tax_id: val('TPCode'), is_personal_id: val('TPCode').length === 11 };
  return req;
}

function setThirdParty(on) {
  $('TP').checked = on;
  show($('tpFields'), on);
}

function markScenario(code) {
  state.scenario = code || '';
  setActive($$('.scen'), (b) => b.dataset.scenario === state.scenario);
}

// What a field holds when there is nothing to put in it: the payment
// parameters' defaults, the purpose lists on AUTO, every other field empty.
const FIELD_DEFAULTS = {
  Currency: 'GEL', Rail: 'ATS', ChrgBr: 'SHAR', Priority: 'NORM', Purpose: 'AUTO', CategoryPurpose: 'AUTO',
  DocNo: '1001', DbtrCountry: 'GE',
};
const fieldDefault = (id) => (id === 'ExecDate' ? todayISO() : FIELD_DEFAULTS[id] ?? '');
const present = (v) => v !== undefined && v !== null && String(v).trim() !== '';

// The treasury list shows the creditor's code when it is one of its codes.
function showTreasuryCode() {
  const code = val('CdtrTIN');
  setVal('TreasurySelect', code && Array.from($('TreasurySelect').options).some((o) => o.value === code) ? code : '');
}

// The purpose and category the document named. A purpose the core detected
// from the remittance stays AUTO, so that it follows later edits of the text.
function namedPurpose(p) {
  const reg = p.registers || {};
  const detected = (p.decision_trail || []).some((step) => step.rule_id === 'GE.3REG.PURPOSE_AUTO');
  return detected ? {} : { Purpose: reg.purpose_code, CategoryPurpose: reg.category_purpose };
}

// The amount as the document wrote it, for an amount the core could not
// read: the field shows it so that the page says what is wrong with it.
function receivedAmount(p) {
  return (p.as_received && p.as_received.amount) || '';
}

// Writes a returned payment (an import or an intake) into the form. It
// replaces the payment on screen: every creditor-side field, the
// intermediary, the third party, the registers and the payment parameters
// take the payment's value or their default, so nothing of the previous
// payment goes out with this one. The payer's name, tax identifier, account
// and address are the user's own company: they keep what is on screen where
// the payment has none (the address as a whole, never mixed with another).
function fillFromPayment(p) {
  if (!p || typeof p !== 'object') return;
  markScenario('');
  setNoIntermediary(false);
  const d = p.debtor || {}; const da = d.address || {};
  const c = p.creditor || {}; const ca = c.address || {};
  // An intermediary that routing added stays routing's: the next run adds it
  // again, shown as added, and the user can still remove it.
  const agent = p.creditor_agent || {}; const ud = p.ultimate_debtor || {};
  const im = addedByRouting(p) ? {} : (p.intermediary_agent || {});
  const amount = p.amount || {};
  const replaced = {
    CdtrName: c.name, CdtrTIN: c.tax_id, CdtrAccount: c.account, CdtrCountry: ca.country, CdtrCity: ca.town_name,
    CdtrStreet: ca.street_name, CdtrBuilding: ca.building, CdtrFloor: ca.floor, CdtrRoom: ca.room, CdtrPost: ca.post_code,
    CdtrRawAddr: c.raw_address_str, CdtrBic: agent.bic, CdtrBank: agent.name, IntrmyBic: im.bic, IntrmyName: im.name,
    TPName: ud.name, TPCode: ud.tax_id,
    Amount: amount.minor ? formatMinor(amount.minor, minorDigits(amount.currency)) : receivedAmount(p), Currency: amount.currency,
    Rail: p.rail === 'TBC' ? 'ATS' : p.rail, ChrgBr: p.charge_bearer, Priority: p.priority, E2E: p.end_to_end_id,
    ExecDate: p.execution_date, DocNo: p.document_number || '', Remittance: p.raw_remittance,
    Purpose: '', CategoryPurpose: '', ...namedPurpose(p),
  };
  Object.entries(replaced).forEach(([id, v]) => setVal(id, present(v) ? String(v) : fieldDefault(id)));
  setThirdParty(present(ud.name) || present(ud.tax_id));
  showTreasuryCode();

  const own = { DbtrName: d.name, DbtrTIN: d.tax_id, DbtrAccount: d.account };
  Object.entries(own).forEach(([id, v]) => { if (present(v)) setVal(id, String(v)); });
  const address = {
    DbtrCity: da.town_name, DbtrLoc: da.town_location || da.district_name, DbtrStreet: da.street_name,
    DbtrBuilding: da.building, DbtrFloor: da.floor, DbtrRoom: da.room, DbtrPost: da.post_code,
  };
  if (Object.values(address).some(present)) Object.entries(address).forEach(([id, v]) => setVal(id, present(v) ? String(v) : ''));
  refreshFieldHints();
}

// Hints that follow the form itself, not the server's answer.
function refreshFieldHints() {
  const tin = val('DbtrTIN');
  const hint = $('tinHint');
  hint.textContent = tin.length === 9 ? tr('tinLegal') : tin.length === 11 ? tr('tinPers') : tr('tinBad');
  hint.className = `hint ${tin.length === 9 || tin.length === 11 ? 'ok' : 'bad'}`;
  const code = val('ChrgBr');
  const ch = $('chargeHint');
  ch.textContent = code ? tr(`ch${code}`) : '';
  ch.classList.toggle('bad', code === 'CRED');
}
