// ---- Amounts in minor units ---------------------------------------------------
const MINOR_DIGITS = { OMR: 3, BHD: 3, KWD: 3, JPY: 0, KRW: 0, VND: 0 };
function minorDigits(ccy) { return MINOR_DIGITS[String(ccy || '').toUpperCase()] ?? 2; }

// A plain decimal from a service record ("15.21") as minor units, rounded to
// the nearest unit (half away from zero), 0 when it does not parse. Decimals
// are converted digit by digit so that 1.005 EUR is 101 cents, not the 100 a
// binary float would give. What a person typed is read by readAmount below.
function toMinorUnits(text, digits) {
  const s = String(text ?? '').trim();
  const m = /^([+-]?)(\d*)(?:[.,](\d*))?$/.exec(s);
  if (m && (m[2] || m[3])) {
    const frac = (m[3] || '');
    let units = BigInt((m[2] || '0') + frac.slice(0, digits).padEnd(digits, '0'));
    if (frac.length > digits && frac[digits] >= '5') units += 1n;
    const n = Number(units);
    return m[1] === '-' ? -n : n;
  }
  const f = parseFloat(s);
  return Number.isFinite(f) ? Math.round(f * 10 ** digits) : 0;
}

// ---- Amounts as people type them -------------------------------------------------
// Accepted: digits with one decimal separator, a comma or a full stop, and
// thousands grouped by blanks of any width (space, no-break, narrow no-break),
// apostrophes, or the separator that is not the decimal one ("1 234,56",
// "1'234.56", "1.234,56", "1,234.56"). Groups after the first have exactly three
// digits. When both a comma and a full stop appear, the last one is the decimal
// separator. A lone comma before exactly three digits ("1,234") could be either
// and is refused; a lone full stop is always the decimal separator, as the form
// itself writes amounts ("123.456" KWD). Digits past the currency's decimals
// are refused, never rounded away, unless they are zeros.
// Returns {ok: true, minor, empty} or {ok: false, reason} with reason one of
// "chars", "separators", "ambiguous", "decimals", "range".
const AMOUNT_GROUP_MARKS = { ' ': 'blank', "'": 'apostrophe', '\u2019': 'apostrophe', '.': 'dot', ',': 'comma' };

function readAmount(text, digits) {
  const t = String(text ?? '').trim();
  if (!t) return { ok: true, minor: 0, empty: true };
  const sign = /^[+-]/.test(t) ? t[0] : '';
  const body = t.slice(sign.length).replace(/\s/g, ' ');
  if (!/^[0-9 '\u2019.,]+$/.test(body)) return { ok: false, reason: 'chars' };
  const decimal = decimalSeparator(body);
  if (decimal === null) return { ok: false, reason: 'separators' };
  const at = decimal ? body.lastIndexOf(decimal) : body.length;
  const whole = body.slice(0, at);
  const fraction = body.slice(at + 1);
  if (!/^\d*$/.test(fraction)) return { ok: false, reason: 'separators' };
  const groups = wholeGroups(whole);
  if (!groups) return { ok: false, reason: 'separators' };
  const wholeDigits = groups.join('');
  if (!wholeDigits && !fraction) return { ok: false, reason: 'chars' };
  if (decimal === ',' && groups.length === 1 && /^[1-9]\d{0,2}$/.test(wholeDigits) && fraction.length === 3) {
    return { ok: false, reason: 'ambiguous' };
  }
  // Zeros past the currency's decimals are exact ("1500.00" JPY is 1500);
  // any other digit there would be cut off.
  if (fraction.length > digits && /[1-9]/.test(fraction.slice(digits))) return { ok: false, reason: 'decimals' };
  const units = BigInt((wholeDigits || '0') + fraction.slice(0, digits).padEnd(digits, '0'));
  if (units > BigInt(Number.MAX_SAFE_INTEGER)) return { ok: false, reason: 'range' };
  return { ok: true, minor: sign === '-' ? -Number(units) : Number(units), empty: false };
}

// The decimal separator: "" for none, null when the separators contradict
// each other (two decimal separators).
function decimalSeparator(body) {
  const commas = body.split(',').length - 1;
  const dots = body.split('.').length - 1;
  if (commas && dots) {
    const last = body.lastIndexOf(',') > body.lastIndexOf('.') ? ',' : '.';
    return (last === ',' ? commas : dots) === 1 ? last : null;
  }
  if (commas === 1) return ',';
  if (dots === 1) return '.';
  return ''; // none, or one kind repeated: grouping only
}

// The digit groups of the whole part, or null when its grouping is not one
// kind of mark between a first group of one to three digits and groups of
// three.
function wholeGroups(whole) {
  const marks = new Set(Array.from(whole).filter((c) => !/\d/.test(c)).map((c) => AMOUNT_GROUP_MARKS[c]));
  if (marks.size === 0) return [whole];
  if (marks.size > 1) return null;
  const groups = whole.split(marks.has('blank') ? / +/ : /[^0-9]/);
  const grouped = /^\d{1,3}$/.test(groups[0]) && groups.slice(1).every((g) => /^\d{3}$/.test(g));
  return grouped ? groups : null;
}

// Minor units back to a decimal text with the currency's digits.
function formatMinor(minor, digits) {
  const n = Math.trunc(Number(minor) || 0);
  const sign = n < 0 ? '-' : '';
  const abs = String(Math.abs(n)).padStart(digits + 1, '0');
  return digits === 0 ? sign + abs : `${sign}${abs.slice(0, -digits)}.${abs.slice(-digits)}`;
}

// Grouped for reading: 85000.00 → 85 000.00
function groupedAmount(text) {
  const [whole, frac] = String(text).split('.');
  const grouped = whole.replace(/\B(?=(\d{3})+(?!\d))/g, '\u00a0');
  return frac === undefined ? grouped : `${grouped}.${frac}`;
}
