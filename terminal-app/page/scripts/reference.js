// ---- Reference data: the lists of the form and the library chip --------------
const PRIMARY_COUNTRIES = ['GE', 'DE', 'TR', 'CN', 'AE', 'US', 'GB', 'FR', 'CH', 'IT', 'NL', 'AT', 'PL', 'AZ', 'AM', 'KZ'];
const PRIMARY_CURRENCIES = ['GEL', 'EUR', 'USD', 'TRY', 'CNY', 'GBP', 'CHF', 'AED', 'AZN', 'KZT', 'AMD', 'JPY'];
const PURPOSE_GROUPS = ['Commercial & Trade', 'Treasury & Tax', 'Cash Management & Corporate', 'Financial & Investment',
  'Payroll & HR', 'Real Estate, IP & Utilities', 'Social, Education & Healthcare'];

function fetchReferenceData() { return apiGet('/api/ge/reference-data'); }

// Keeps the reference data and fills the lists from it; a failure leaves the
// lists as the markup has them.
function applyReferenceData(res) {
  if (!res.ok) { console.warn('reference data unavailable:', res.error); return false; }
  state.ref = res.data;
  fillReferenceLists();
  return true;
}

// Replaces a select's options, keeping its current choice when still offered.
function fillSelect(select, groups) {
  const keep = select.value;
  select.textContent = '';
  groups.forEach(({ label, options }) => {
    const parent = label ? document.createElement('optgroup') : select;
    if (label) { parent.label = label; select.appendChild(parent); }
    options.forEach(([value, text]) => parent.appendChild(new Option(text, value)));
  });
  if (keep && Array.from(select.options).some((o) => o.value === keep)) select.value = keep;
}

function fillDatalist(id, entries) {
  const list = $(id);
  list.textContent = '';
  entries.forEach(([value, label]) => {
    const o = document.createElement('option');
    o.value = value;
    if (label) o.label = label;
    list.appendChild(o);
  });
}

function localName(row, base = 'name') {
  return (state.lang === 'ka' && row[`${base}_ka`]) || (state.lang === 'ru' && row[`${base}_ru`]) || row[`${base}_en`] || row[base] || '';
}

function fillReferenceLists() {
  const ref = state.ref;
  const c = ref.counts || {};
  const chip = $('libChip');
  chip.textContent = `📚 rulepack ${ref.rulepack_version || '—'} · ${c.client_rules || 0} rules · ${c.bic_directory || 0} BIC · ${c.purpose_codes || 0} purp`;
  chip.title = `rules ${c.client_rules} · BIC ${c.bic_directory} · purpose ${c.purpose_codes} · category ${c.category_purposes} · countries ${c.countries} · IBAN countries ${c.iban_countries} · currencies ${c.currencies} · reject codes ${c.reject_codes} · treasury ${c.treasury_codes}`;

  const countries = ref.countries || [];
  const countryLabel = (k) => `${k.code} · ${k.name}${k.iban_length ? ` · IBAN ${k.iban_length}` : ''}${k.sepa ? ' · SEPA' : ''}`;
  const byCode = Object.fromEntries(countries.map((k) => [k.code, k]));
  fillSelect($('CdtrCountry'), [
    { label: 'Primary corridors', options: PRIMARY_COUNTRIES.filter((k) => byCode[k]).map((k) => [k, countryLabel(byCode[k])]) },
    { label: 'All countries', options: countries.map((k) => [k.code, countryLabel(k)]) },
  ]);
  const currencies = ref.currencies || [];
  fillSelect($('Currency'), [
    { label: 'Primary', options: PRIMARY_CURRENCIES.map((k) => [k, k]) },
    { label: 'All currencies', options: currencies.map((k) => [k.code, `${k.code} · ${k.name}`]) },
  ]);
  fillSelect($('CategoryPurpose'), [{ options: [['AUTO', 'AUTO'], ...(ref.category_purposes || []).map((k) => [k.code, `${k.code} · ${k.name}`])] }]);
  fillPurposeList();
  fillTreasuryLists();
  const cities = ref.georgian_cities || [];
  fillDatalist('geCityList', cities.map((k) => [k.name_en, `${k.name_ka} · ${k.default_post_code} · ${k.region}`]));
  fillDatalist('allCityList', [...cities.map((k) => [k.name_en, `${k.name_ka} · GE`]),
    ...(ref.international_hubs || []).map((h) => [h.city, `${h.country} · ${h.post_code || ''}`])]);
  fillDatalist('districtList', (ref.tbilisi_districts || []).map((k) => [k.name_en, `${k.name_ka} · ${k.post_code}`]));
  fillDatalist('bicList', (ref.bic_directory || []).map((k) => [k.bic, `${k.bank_name} · ${k.city} ${k.country}`]));
  fillBankProfileList();
}

function fillTreasuryLists() {
  const rows = (state.ref && state.ref.treasury_codes) || [];
  if (!rows.length) return;
  fillSelect($('TreasurySelect'), [{ options: [['', '—'], ...rows.map((k) => [k.code, `${k.code} · ${localName(k)}`])] }]);
  fillDatalist('treasuryList', rows.map((k) => [k.code, localName(k)]));
}

function fillBankProfileList() {
  const profiles = bankProfiles();
  if (!profiles.length) return;
  fillSelect($('cfgBankProfile'), [{ options: profiles.map((p) => [p.profile_id, `${p.bank_name_ka || p.bank_name_en} (${p.bank_bic})`]) }]);
}

// Purpose list: AUTO, then the codes by group; the search keeps the codes whose
// code, name, definitions or keywords contain the text, and the current choice.
function fillPurposeList() {
  const rows = (state.ref && state.ref.purpose_codes) || [];
  if (!rows.length) return;
  const select = $('Purpose');
  const current = select.value || 'AUTO';
  const needle = val('PurposeSearch').toLowerCase();
  const matches = (r) => !needle || r.code === current || [r.code, r.name, r.definition, r.definition_ka, r.definition_ru, ...(r.keywords || [])]
    .some((t) => String(t || '').toLowerCase().includes(needle));
  const groups = new Map(PURPOSE_GROUPS.map((g) => [g, []]));
  rows.filter(matches).forEach((r) => {
    const g = groups.has(r.group) ? r.group : PURPOSE_GROUPS[0];
    groups.get(g).push(r);
  });
  const text = (r) => {
    const def = state.lang === 'ka' ? r.definition_ka : state.lang === 'ru' ? r.definition_ru : '';
    return `${r.code} · ${def || r.name}`;
  };
  fillSelect(select, [
    { options: [['AUTO', tr('purposeAuto')]] },
    ...Array.from(groups, ([label, list]) => ({ label: `${label} (${list.length})`, options: list.map((r) => [r.code, text(r)]) }))
      .filter((g) => g.options.length),
  ]);
  select.value = Array.from(select.options).some((o) => o.value === current) ? current : 'AUTO';
}

function purposeRow(code) {
  return ((state.ref && state.ref.purpose_codes) || []).find((r) => r.code === code) || null;
}
