// ---- Journal rows and fee records: their shape and where they come from -----
// statusKey and statusDetail give the status text in the page's language
// (the text's key, and what follows it after a colon: a reason, a finding);
// statusHuman is the text as it was written, for rows that carry no key.
const JOURNAL_FIELDS = ['id', 'docNo', 'date', 'e2e', 'debtor', 'debtorTin', 'creditor', 'creditorBic', 'amount', 'ccy',
  'rail', 'batch', 'purpose', 'remittance', 'txSts', 'book', 'statusHuman', 'statusKey', 'statusDetail', 'statusDetailKey',
  'feeAmt', 'feeCcy', 'feeRef', 'uetr', 'sample'];
const FEE_FIELDS = ['id', 'kind', 'msg_id', 'uetr', 'amount', 'ccy', 'description', 'received_at'];

// Every member as text, so rows from storage or the service render alike.
function shapeRecord(raw, fields) {
  const src = asObject(raw);
  return Object.fromEntries(fields.map((k) => [k, asText(src[k])]));
}
const journalRow = (raw) => shapeRecord(raw, JOURNAL_FIELDS);
const feeRecord = (raw) => shapeRecord(raw, FEE_FIELDS);

const RAIL_NAMES = { ATS: 'Montran ATS', SWIFT: 'SWIFT CBPR+', SEPA: 'SEPA SCT', DLT: 'DLT' };
const railName = (rail) => RAIL_NAMES[rail] || rail;

// A row's status in the page's language.
function journalStatusText(r) {
  if (!r.statusKey) return r.statusHuman;
  const detail = r.statusDetailKey ? tr(r.statusDetailKey) : r.statusDetail;
  return detail ? `${tr(r.statusKey)}: ${detail}` : tr(r.statusKey);
}

// The status of a row made from a receipt: the receipt's own words.
function receiptStatusFields(f) {
  const view = receiptStatusView(f);
  const key = (STATUS_VIEWS[f.status] || STATUS_VIEWS.PDNG).key;
  const detail = f.status === 'RJCT' ? [view.reason, view.note].filter(Boolean).join(' - ') : '';
  return { statusKey: key, statusDetail: detail, statusHuman: view.text };
}

function bookOfStatus(status) {
  if (status === 'ACSP' || status === 'ACSC') return 'Sent';
  if (status === 'ACCP' || status === 'ACWC') return 'Ready';
  return 'Hold';
}

// A row from a receipt record, the form filling what the record leaves out.
function rowFromReceipt(record) {
  const f = receiptFacts(record);
  const reg = (state.last && state.last.payment && state.last.payment.registers) || {};
  const amount = hundredthsText(f.minor);
  const formPurpose = val('Purpose') === 'AUTO' ? '' : val('Purpose');
  const formCategory = val('CategoryPurpose') === 'AUTO' ? '' : val('CategoryPurpose');
  return {
    id: f.ref || `PMT-${Date.now()}`,
    docNo: val('DocNo') || '1001',
    date: val('ExecDate') || todayISO(),
    e2e: f.e2e || f.x.OrgnlEndToEndId || val('E2E'),
    debtor: f.debtor.name || val('DbtrName'),
    debtorTin: f.debtor.id || val('DbtrTIN'),
    creditor: f.creditor.name || val('CdtrName'),
    creditorBic: f.creditorBic || val('CdtrBic'),
    amount: amount || formAmountText() || '0.00',
    ccy: (amount && f.ccy) || val('Currency') || 'GEL',
    rail: railName(f.rail || (state.last && state.last.payment && state.last.payment.rail) || val('Rail')),
    purpose: [f.purpose || reg.purpose_code || formPurpose, f.category || reg.category_purpose || formCategory].filter(Boolean).join(' / '),
    remittance: f.remittance || val('Remittance'),
    txSts: f.status,
    book: f.book || bookOfStatus(f.status),
    ...receiptStatusFields(f),
    feeAmt: twoDecimals(f.fee.amount),
    feeCcy: f.fee.ccy,
    feeRef: f.fee.ref,
    uetr: f.uetr || f.x.OrgnlUETR || '',
  };
}

const STATUS_OF_BOOK = { Sent: 'ACSP', Done: 'ACSP', Ready: 'ACWC', Rejected: 'RJCT' };
const STATUS_KEY_OF_BOOK = { Sent: 'jsSent', Done: 'stSettled', Ready: 'jsReady', Rejected: 'stRejected' };

// The status of a row made from the service's payment record: by its book;
// a payment on hold names its first blocking finding.
function bookStatusFields(book, findings) {
  if (book !== 'Hold') {
    const key = STATUS_KEY_OF_BOOK[book];
    return key ? { statusKey: key, statusDetail: '', statusHuman: tr(key) } : { statusKey: '', statusDetail: '', statusHuman: book };
  }
  const block = (Array.isArray(findings) ? findings : []).map(asObject).find((x) => asText(x.Severity).toUpperCase() === 'BLOCK');
  const message = block ? asText(block.Message) : '';
  const fields = message ? { statusKey: 'jsHold', statusDetail: message } : { statusKey: 'stReview', statusDetail: '' };
  return { ...fields, statusHuman: journalStatusText(fields) };
}

// A row from a payment record of the officer-side payments list.
function rowFromOfficerPayment(raw) {
  const p = asObject(raw);
  const amount = asObject(p.Amount);
  const ccy = asText(amount.CCY) || 'GEL';
  const book = firstText(p.book, p.Book, p.officer_status) || 'Hold';
  const fee = firstFee(p.BookedCharges);
  const batch = asText(p.BatchID);
  return {
    id: asText(p.ID),
    docNo: firstText(p.MUR, p.InstrID, p.ID),
    date: asText(p.CreatedAt).slice(0, 10) || todayISO(),
    e2e: firstText(p.EndToEndID, p.ID),
    debtor: asText(asObject(p.Debtor).Name),
    debtorTin: firstText(asObject(p.Debtor).OrgID, p.OrgIdOthr),
    creditor: asText(asObject(p.Creditor).Name),
    creditorBic: asText(asObject(p.CreditorAgent).BIC),
    amount: hundredthsText(asText(amount.Minor)) || '0.00',
    ccy,
    rail: railName(asText(p.Rail) || (ccy === 'GEL' ? 'ATS' : 'SWIFT')),
    batch,
    purpose: [asText(p.PurposeCode), asText(p.CategoryPurpose)].filter(Boolean).join(' / '),
    remittance: asText(p.Remittance),
    txSts: STATUS_OF_BOOK[book] || 'PDNG',
    book,
    ...bookStatusFields(book, p.Findings),
    feeAmt: twoDecimals(fee.amount),
    feeCcy: fee.ccy,
    feeRef: fee.ref,
    uetr: asText(p.UETR),
  };
}

const RECEIPT_STATUSES = ['ACSP', 'ACSC', 'ACCP', 'ACWC'];
const isReceiptRow = (r) => RECEIPT_STATUSES.includes(r.txSts) || r.book === 'Sent' || r.book === 'Ready';
const isRevisionRow = (r) => r.book === 'Hold' || r.book === 'Rejected' || r.txSts === 'PDNG' || r.txSts === 'RJCT';
// Green once the bank has released or settled it; a payment that waits for
// release is not there yet, as its receipt says.
const isGoodRow = (r) => ['Sent', 'Done'].includes(r.book) || ['ACSP', 'ACSC'].includes(r.txSts);
const hasFee = (r) => twoDecimals(r.feeAmt) !== '' && toMinorUnits(r.feeAmt, 2) !== 0;

// Fees as the journal lists them: the service's own list, else one record per
// row that carries a fee.
function derivedFees(rows) {
  return rows.filter(hasFee).map((r, i) => feeRecord({
    id: `CHG-00${i + 1}`,
    kind: 'camt.105',
    msg_id: r.feeRef || `${r.e2e}.1`,
    uetr: r.e2e || r.uetr,
    amount: twoDecimals(r.feeAmt),
    ccy: r.feeCcy || 'GEL',
    description: `${trFill('jFeeFor', { id: r.id })}${r.creditor ? ` → ${r.creditor}` : ''}`,
    received_at: r.date,
  }));
}

// "4.50 GEL + 13.50 EUR + 15.21 USD": the fees of each currency summed on
// their own, GEL first, then the other currencies in code order.
function feeTotalText(fees) {
  const totals = new Map();
  fees.forEach((f) => {
    const ccy = (f.ccy || 'GEL').toUpperCase();
    totals.set(ccy, (totals.get(ccy) || 0) + toMinorUnits(twoDecimals(f.amount) || '0', 2));
  });
  if (!totals.size) totals.set('GEL', 0);
  const order = [...totals.keys()].sort((a, b) => (a === 'GEL' ? -1 : b === 'GEL' ? 1 : a.localeCompare(b)));
  return order.map((ccy) => `${formatMinor(totals.get(ccy), 2)} ${ccy}`).join(' + ');
}
