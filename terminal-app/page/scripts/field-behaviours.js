// ---- Field behaviours: what one field changes in the others -----------------
const INTERMEDIARIES = {
  CHASUS33: 'JPMORGAN CHASE BANK, N.A. (NEW YORK)',
  CITIUS33: 'CITIBANK, N.A. (NEW YORK)',
  DEUTDEFF: 'DEUTSCHE BANK AG (FRANKFURT)',
  COBADEFF: 'COMMERZBANK AG (FRANKFURT)',
};
const SAMPLE_ADDRESSES = {
  dbtr: 'თბილისი, ვაჟა-ფშაველას გამზ. 45, სართული 3, ოფისი 12, 0186',
  cdtr: 'Leopoldstraße 112, 80802 München, Germany',
};

function onTreasuryChosen() {
  const code = val('TreasurySelect');
  if (!code) return;
  Object.entries({ CdtrTIN: code, ...TREASURY_ACCOUNT }).forEach(([id, v]) => setVal(id, v));
  refreshFieldHints();
}

// A post code the page filled in is marked as such: what the user types
// into the field next replaces it instead of being added to it.
function fillPostCode(code) {
  setVal('DbtrPost', code);
  $('DbtrPost').dataset.filled = code;
}

function replaceFilledPostCode(e) {
  const el = e.target;
  const filled = el.dataset.filled;
  delete el.dataset.filled;
  if (filled && el.value === filled && e.inputType.startsWith('insert') && el.selectionStart === el.selectionEnd) {
    el.value = '';
  }
}

function onDebtorTownChanged() {
  const town = val('DbtrCity');
  const lower = town.toLowerCase();
  const city = ((state.ref && state.ref.georgian_cities) || []).find((c) => c.name_en.toLowerCase() === lower || c.name_ka === town);
  if (city && city.default_post_code) fillPostCode(city.default_post_code);
}

function onDistrictChanged() {
  const name = val('DbtrLoc');
  const lower = name.toLowerCase();
  const district = ((state.ref && state.ref.tbilisi_districts) || []).find((d) => d.name_en.toLowerCase() === lower || d.name_ka === name);
  if (district && district.post_code) fillPostCode(district.post_code);
}

function onRailChanged() {
  const rail = val('Rail');
  if (rail === 'ATS' || rail === 'DLT') setVal('Currency', 'GEL');
  if (rail === 'SEPA') { setVal('Currency', 'EUR'); setVal('ChrgBr', 'SLEV'); }
  refreshFieldHints();
}

function setIntermediary(bic, name) {
  setVal('IntrmyBic', bic);
  setVal('IntrmyName', name);
  setNoIntermediary(!bic);
  show($('intrmyHint'), false);
}

// "None" is a choice of its own: an empty field alone lets routing add one.
function setNoIntermediary(on) {
  state.noIntermediary = on;
  const none = byTest('intrmy-none');
  none.dataset.active = String(on);
  none.setAttribute('aria-pressed', String(on));
}

async function placeAddressTags(side) {
  const prefix = side === 'dbtr' ? 'Dbtr' : 'Cdtr';
  const country = side === 'dbtr' ? val('DbtrCountry') : val('CdtrCountry');
  const res = await apiPost('/api/ge/parse-address', { raw_address: val(`${prefix}RawAddr`), country });
  if (!res.ok) return; // the fields stay as they are
  const a = res.data.address || {};
  const fields = { City: a.town_name, Street: a.street_name, Building: a.building, Floor: a.floor, Room: a.room, Post: a.post_code };
  if (side === 'dbtr') fields.Loc = a.town_location || a.district_name;
  else fields.Country = a.country;
  Object.entries(fields).forEach(([name, v]) => { if (v) setVal(`${prefix}${name}`, v); });
  notice('🗺 PMPG tags placed');
  runProcessing();
}

async function lookupCreditorBic() {
  const bic = val('CdtrBic').toUpperCase();
  if (bic.length < 8) return;
  const res = await apiPost('/api/ge/m2m/lookup-bic', { bic });
  if (!res.ok || !res.data.found || !res.data.entry) return; // an unknown BIC changes nothing
  const e = res.data.entry;
  if (e.bank_name) setVal('CdtrBank', e.bank_name);
  if (e.city && !val('CdtrCity')) setVal('CdtrCity', e.city);
  if (e.country) setVal('CdtrCountry', e.country);
}

function wireFieldBehaviours() {
  $('TreasurySelect').addEventListener('change', onTreasuryChosen);
  $('DbtrCity').addEventListener('change', onDebtorTownChanged);
  $('DbtrLoc').addEventListener('change', onDistrictChanged);
  $('DbtrPost').addEventListener('beforeinput', replaceFilledPostCode);
  $('Rail').addEventListener('change', onRailChanged);
  ['ChrgBr', 'DbtrTIN'].forEach((id) => $(id).addEventListener('input', refreshFieldHints));
  $('ChrgBr').addEventListener('change', refreshFieldHints);
  $('TP').addEventListener('change', () => setThirdParty(checked('TP')));
  $('CdtrBic').addEventListener('change', lookupCreditorBic);
  $('PurposeSearch').addEventListener('input', fillPurposeList);
  $$('[data-intrmy]').forEach((b) => b.addEventListener('click', () => {
    const bic = b.dataset.intrmy;
    setIntermediary(bic, INTERMEDIARIES[bic] || '');
    scheduleRun();
  }));
  $('intrmyApply').addEventListener('click', (e) => {
    setIntermediary(e.currentTarget.dataset.bic || '', e.currentTarget.dataset.name || '');
    runProcessing();
  });
  $('intrmyRemove').addEventListener('click', () => {
    setIntermediary('', '');
    runProcessing();
  });
  $('IntrmyBic').addEventListener('input', () => { if (val('IntrmyBic')) setNoIntermediary(false); });
  $('purposeChips').addEventListener('click', (e) => {
    const chip = e.target.closest('[data-code]');
    if (!chip) return;
    setVal('Purpose', chip.dataset.code);
    if (chip.dataset.category) setVal('CategoryPurpose', chip.dataset.category);
    runProcessing();
  });
  $$('[data-test^="place-tags-"]').forEach((b) => b.addEventListener('click', () => placeAddressTags(b.dataset.side)));
  $$('[data-test^="pin-"]').forEach((b) => b.addEventListener('click', () => {
    setVal(b.dataset.side === 'dbtr' ? 'DbtrRawAddr' : 'CdtrRawAddr', SAMPLE_ADDRESSES[b.dataset.side]);
    placeAddressTags(b.dataset.side);
  }));
  // Every edit of a form field restarts the debounce timer of the next run.
  const area = document.querySelector('.form-area');
  ['input', 'change'].forEach((type) => area.addEventListener(type, (e) => {
    if (e.target.matches('input, select, textarea')) scheduleRun();
  }));
}
