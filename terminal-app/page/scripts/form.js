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

// The request of the processing route: a payment instruction plus the
// WS-Security credentials of the settings.
function buildPayment() {
  const cfg = state.cfg || loadCfg();
  const currency = val('Currency') || 'GEL';
  const docNo = parseInt(val('DocNo'), 10);
  const req = {
    end_to_end_id: val('E2E'),
    execution_date: val('ExecDate'),
    document_number: Number.isFinite(docNo) ? docNo : 0,
    rail: val('Rail'),
    charge_bearer: val('ChrgBr'),
    priority: val('Priority'),
    amount: { minor: toMinorUnits(val('Amount'), minorDigits(currency)), currency },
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

// Writes a returned payment into the form: every non-empty value, after the
// parts that belong to the previous payment are cleared.
function fillFromPayment(p) {
  if (!p || typeof p !== 'object') return;
  markScenario('');
  setThirdParty(false);
  ['TPName', 'TPCode', 'DbtrLoc', 'DbtrFloor', 'DbtrRoom', 'CdtrFloor', 'CdtrRoom', 'CdtrTIN', 'IntrmyBic', 'IntrmyName'].forEach((id) => setVal(id, ''));
  setVal('Purpose', 'AUTO');
  setNoIntermediary(false);
  const put = (id, v) => { if (v !== undefined && v !== null && String(v) !== '') setVal(id, String(v)); };
  const d = p.debtor || {}; const da = d.address || {};
  const c = p.creditor || {}; const ca = c.address || {};
  put('DbtrName', d.name); put('DbtrTIN', d.tax_id); put('DbtrAccount', d.account);
  put('DbtrCity', da.town_name); put('DbtrLoc', da.town_location); put('DbtrStreet', da.street_name);
  put('DbtrBuilding', da.building); put('DbtrFloor', da.floor); put('DbtrRoom', da.room); put('DbtrPost', da.post_code);
  put('CdtrName', c.name); put('CdtrTIN', c.tax_id); put('CdtrAccount', c.account);
  put('CdtrCity', ca.town_name); put('CdtrStreet', ca.street_name); put('CdtrBuilding', ca.building);
  put('CdtrFloor', ca.floor); put('CdtrRoom', ca.room); put('CdtrPost', ca.post_code); put('CdtrCountry', ca.country);
  const agent = p.creditor_agent || {};
  put('CdtrBic', agent.bic); put('CdtrBank', agent.name);
  // An intermediary that routing added stays routing's: the next run adds it
  // again, shown as added, and the user can still remove it.
  const im = addedByRouting(p) ? {} : (p.intermediary_agent || {});
  put('IntrmyBic', im.bic); put('IntrmyName', im.name);
  const ud = p.ultimate_debtor;
  if (ud && (ud.name || ud.tax_id)) { setThirdParty(true); put('TPName', ud.name); put('TPCode', ud.tax_id); }
  const amount = p.amount || {};
  if (amount.currency) put('Currency', amount.currency);
  if (amount.minor !== undefined && amount.minor !== null) {
    const digits = minorDigits(amount.currency || val('Currency'));
    put('Amount', formatMinor(amount.minor, digits));
  }
  put('Remittance', p.raw_remittance); put('E2E', p.end_to_end_id); put('ExecDate', p.execution_date);
  if (p.document_number) put('DocNo', p.document_number);
  put('ChrgBr', p.charge_bearer);
  if (p.rail) put('Rail', p.rail === 'TBC' ? 'ATS' : p.rail);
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
