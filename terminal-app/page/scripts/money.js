// ---- Amounts in minor units ---------------------------------------------------
const MINOR_DIGITS = { OMR: 3, BHD: 3, KWD: 3, JPY: 0, KRW: 0, VND: 0 };
function minorDigits(ccy) { return MINOR_DIGITS[String(ccy || '').toUpperCase()] ?? 2; }

// The typed amount as minor units, rounded to the nearest unit (half away from
// zero), 0 when it does not parse. Plain decimals are converted digit by digit
// so that 1.005 EUR is 101 cents, not the 100 a binary float would give.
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
