// ---- Amounts, times, findings and refusals as the officer reads them ---------

// Each language's group and decimal marks ("12,500.00", "12 500,00"),
// written here: not every browser carries the Georgian number formats.
const NUMBER_MARKS = { en: { group: ',', decimal: '.' }, ka: { group: '\u00a0', decimal: ',' }, ru: { group: '\u00a0', decimal: ',' } };
const numberMarks = () => NUMBER_MARKS[lang] || NUMBER_MARKS.en;

// An amount as the message wrote it ("12500.00"), grouped in the language's
// way; the digits themselves are never rounded or cut.
function groupedDecimal(text) {
  const m = /^(-?)(\d+)(?:\.(\d+))?$/.exec(String(text ?? '').trim());
  if (!m) return String(text ?? '');
  const { group, decimal } = numberMarks();
  const whole = m[2].replace(/\B(?=(\d{3})+(?!\d))/g, group);
  return `${m[1]}${whole}${m[3] !== undefined ? decimal + m[3] : ''}`;
}

function amountText(amount) {
  const a = amount || {};
  const digits = a.Decimal || (Number(a.Minor || 0) / 100).toFixed(2);
  return `${groupedDecimal(digits)} ${a.CCY || ''}`.trim();
}

// A moment as 24-hour local time, "10:04:05", in every language.
function clockText(date) {
  const two = (n) => String(n).padStart(2, '0');
  return `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}`;
}

// "2026-12-18T10:04:05Z" as "2026-12-18 10:04:05 UTC".
function stampText(stamp) {
  const m = /^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2}:\d{2})/.exec(String(stamp || ''));
  return m ? `${m[1]} ${m[2]} UTC` : String(stamp || '');
}

// The rulepack's explanations by rule, read once.
const ruleTexts = {};
async function loadRuleTexts() {
  const res = await apiGet('/api/rules');
  if (!res.ok || !Array.isArray(res.data.rules)) return;
  res.data.rules.forEach((r) => { ruleTexts[r.id] = r.text || {}; });
  languageHandlers.forEach((fn) => fn());
}

// A finding in the current language: the rulepack's explanation of its
// rule, or the terminal's own, or else the kind of check it is followed by
// the check's own (English) words, which English shows alone.
function findingText(f) {
  if (lang === 'en') return { title: '', detail: f.Message };
  const pack = (ruleTexts[f.RuleID] || {})[lang];
  if (pack && pack.title) return { title: pack.title, detail: pack.why };
  const own = (lang === 'ka' && typeof KA_EXPLANATIONS !== 'undefined' && KA_EXPLANATIONS[f.RuleID])
    || (lang === 'ru' && typeof RU_EXPLANATIONS !== 'undefined' && RU_EXPLANATIONS[f.RuleID]);
  if (own) return { title: own.title, detail: own.why };
  const family = (/^GE\.([A-Z0-9]+)\./.exec(f.RuleID || '') || [])[1];
  return { title: tr(hasText(`fam_${family}`) ? `fam_${family}` : 'fam_OTHER'), detail: f.Message };
}

// What an officer is told when the service refuses an action: the key, a
// payment that moved on, a busy book in the officer's language; anything
// else with the service's own words.
function refusalText(res) {
  if (res.status === 401) return tr('badKey');
  if (res.status === 403) return tr('forbidden');
  if (res.status === 409 && sameOfficerAgain()) return tr('sameOfficer');
  if (res.status === 409) return `${tr('conflict')} (${res.error})`;
  if (res.status === 503) return tr('busy');
  return tr('failed', { error: res.error });
}
