// ---- Reading a receipt record of the officer-side service -------------------
// Every member is optional and several have alternative spellings; the record
// may even be null (an accepted message whose answer was not JSON).
const isPlainObject = (v) => !!v && typeof v === 'object' && !Array.isArray(v);
const asObject = (v) => (isPlainObject(v) ? v : {});
// A member as text: numbers and words kept, objects and absent values empty.
function asText(v) {
  if (v === undefined || v === null || typeof v === 'object') return '';
  return String(v).trim();
}
// The first of the values that is not empty, as text.
function firstText(...values) {
  for (const v of values) {
    const t = asText(v);
    if (t !== '') return t;
  }
  return '';
}

const PAIN002_ELEMENTS = ['MsgId', 'CreDtTm', 'OrgnlMsgId', 'OrgnlEndToEndId', 'OrgnlUETR', 'AddtlInf', 'Prtry'];

function decodeXmlText(s) {
  return s.replace(/&(#x[0-9a-f]+|#\d+|lt|gt|amp|quot|apos);/gi, (m, e) => {
    const named = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" }[e.toLowerCase()];
    if (named) return named;
    const code = e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10);
    return Number.isFinite(code) && code <= 0x10ffff ? String.fromCodePoint(code) : m;
  });
}

// The first text content of each element of interest, keyed by its local name;
// an element that is present but empty is kept as an empty text. A report that
// is not well-formed is searched by pattern instead.
function pain002Elements(xml) {
  const found = {};
  if (!xml) return found;
  const doc = new DOMParser().parseFromString(xml, 'application/xml');
  const wellFormed = doc.getElementsByTagName('parsererror').length === 0;
  PAIN002_ELEMENTS.forEach((name) => {
    if (wellFormed) {
      const el = doc.getElementsByTagNameNS('*', name)[0];
      if (el) found[name] = el.textContent.trim();
      return;
    }
    const m = new RegExp(`<(?:[\\w.-]+:)?${name}(?:\\s[^>]*)?>([^<]*)<`).exec(xml);
    if (m) found[name] = decodeXmlText(m[1]).trim();
  });
  return found;
}

function partyOf(v) {
  const p = asObject(v);
  const a = asObject(p.Address);
  return {
    name: asText(p.Name), id: asText(p.OrgID), account: asText(p.Account),
    address: { street: asText(a.StreetName), building: asText(a.Building), post: asText(a.PostCode), town: asText(a.TownName), country: asText(a.Country) },
  };
}

function firstFee(list) {
  const fee = asObject(Array.isArray(list) ? list[0] : null);
  return { amount: firstText(fee.amt, fee.Amt), ccy: firstText(fee.ccy, fee.Ccy), ref: firstText(fee.ref, fee.Ref) };
}

// Everything the page shows of one record, read once.
function receiptFacts(record) {
  const rec = asObject(record);
  const pay = asObject(rec.payment);
  const xml = firstText(rec.pain002, rec.Pain002, rec.pacs002);
  const x = pain002Elements(xml);
  const amount = asObject(rec.Amount);
  return {
    record: rec,
    ref: firstText(rec.ID, rec.id, pay.ID, pay.id),
    uetr: firstText(rec.UETR, rec.uetr, pay.UETR, pay.uetr),
    status: asText(rec.txSts).toUpperCase() || 'PDNG',
    xml,
    x,
    released: Object.prototype.hasOwnProperty.call(x, 'OrgnlUETR'),
    msgId: asText(rec.MsgID),
    e2e: asText(rec.EndToEndID),
    reasonName: asText(rec.reasonName),
    note: asText(rec.Note),
    statusReason: asText(rec.stsRsn),
    settlement: firstText(rec.SettlementMethod, rec.SttlmMtd),
    rail: asText(rec.Rail),
    stateText: firstText(rec.State, rec.officer_status, pay.State),
    debtor: partyOf(rec.Debtor),
    creditor: partyOf(rec.Creditor),
    debtorBic: asText(asObject(rec.DebtorAgent).BIC),
    debtorBank: asText(asObject(rec.DebtorAgent).Name),
    creditorBic: asText(asObject(rec.CreditorAgent).BIC),
    minor: asText(amount.Minor),
    ccy: asText(amount.CCY),
    purpose: asText(rec.PurposeCode),
    category: asText(rec.CategoryPurpose),
    remittance: asText(rec.Remittance),
    ultimateName: asText(rec.UltmtDebtorName),
    ultimateId: asText(rec.UltmtDebtorOrgID),
    book: firstText(rec.Book, rec.book),
    fee: firstFee(rec.BookedCharges || rec.chrgsInf),
  };
}

// Hundredths as a decimal text with two digits ("" when not a number).
function hundredthsText(minor) {
  const n = Number(minor);
  return minor !== '' && Number.isFinite(n) ? formatMinor(Math.round(n), 2) : '';
}
// A decimal amount as text with two digits ("" when not a number).
function twoDecimals(value) {
  const s = asText(value).replace(',', '.');
  return /^[+-]?(\d+\.?\d*|\.\d+)$/.test(s) ? formatMinor(toMinorUnits(s, 2), 2) : '';
}

// ---- What a pain.002 status means ------------------------------------------
// The variant of the receipt, its tone (ok: the bank took it on; wait: it is
// not through yet; bad: refused) and its words in the page's language.
const STATUS_VIEWS = {
  ACSC: { variant: 'settled', tone: 'ok', key: 'stSettled' },
  ACSP: { variant: 'released', tone: 'ok', key: 'stReleased' },
  ACWC: { variant: 'awaiting', tone: 'wait', key: 'stAwaiting' },
  ACCP: { variant: 'accepted', tone: 'wait', key: 'stAccepted' },
  RJCT: { variant: 'rejected', tone: 'bad', key: 'stRejected' },
  PDNG: { variant: 'review', tone: 'wait', key: 'stReview' },
};

// The rejection's reason in words (the service's name for the reason code,
// else the code itself) and the officer's note.
function receiptRejection(f) {
  const reason = f.reasonName || f.statusReason;
  const texts = [f.note, f.x.AddtlInf].filter((t) => t && t !== reason);
  return { reason, note: texts[0] || '' };
}

// A rejection as one line: "Rejected: <reason> - <note>", either part left
// out when unknown.
function rejectedText(reason, note) {
  const detail = [reason, note].filter(Boolean).join(' - ');
  return detail ? `${tr('stRejected')}: ${detail}` : tr('stRejected');
}

// The status of a receipt record (or of facts already read from one), for
// the receipt, the journal and the officer bar alike.
function receiptStatusView(record) {
  const f = record && record.x && record.record ? record : receiptFacts(record);
  const view = STATUS_VIEWS[f.status] || STATUS_VIEWS.PDNG;
  if (f.status !== 'RJCT') return { status: f.status, tone: view.tone, text: tr(view.key), variant: view.variant };
  const { reason, note } = receiptRejection(f);
  return { status: f.status, tone: view.tone, text: rejectedText(reason, note), variant: view.variant, reason, note };
}
