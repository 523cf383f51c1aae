// ---- Journal rows and fee records: their shape and where they come from -----
const JOURNAL_FIELDS = ['id', 'docNo', 'date', 'e2e', 'debtor', 'debtorTin', 'creditor', 'creditorBic', 'amount', 'ccy',
  'rail', 'purpose', 'remittance', 'txSts', 'book', 'statusHuman', 'feeAmt', 'feeCcy', 'feeRef', 'uetr', 'sample'];
const FEE_FIELDS = ['id', 'kind', 'msg_id', 'uetr', 'amount', 'ccy', 'description', 'received_at'];

// Every member as text, so rows from storage or the service render alike.
function shapeRecord(raw, fields) {
  const src = asObject(raw);
  return Object.fromEntries(fields.map((k) => [k, asText(src[k])]));
}
const journalRow = (raw) => shapeRecord(raw, JOURNAL_FIELDS);
const feeRecord = (raw) => shapeRecord(raw, FEE_FIELDS);

const RAIL_NAMES = { ATS: 'Montran ATS', SWIFT: 'SWIFT CBPR+', SEPA: 'SEPA SCT', DLT: 'DLT' };

function statusTextOfReceipt(f) {
  if (f.status === 'RJCT') {
    const reason = f.reasonName || f.x.AddtlInf || f.statusReason;
    return reason ? `Отклонён банком: ${reason}` : 'Отклонён банком';
  }
  if (f.status === 'ACSC') return 'Исполнен';
  if (['ACSP', 'ACWC', 'ACCP'].includes(f.status)) return 'Принят и проверен банком';
  return 'На проверке у офицера банка';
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
    rail: RAIL_NAMES[val('Rail')] || val('Rail'),
    purpose: [f.purpose || reg.purpose_code || formPurpose, f.category || reg.category_purpose || formCategory].filter(Boolean).join(' / '),
    remittance: f.remittance || val('Remittance'),
    txSts: f.status,
    book: f.book || bookOfStatus(f.status),
    statusHuman: statusTextOfReceipt(f),
    feeAmt: twoDecimals(f.fee.amount),
    feeCcy: f.fee.ccy,
    feeRef: f.fee.ref,
    uetr: f.uetr || f.x.OrgnlUETR || '',
  };
}

const STATUS_OF_BOOK = { Sent: 'ACSP', Done: 'ACSP', Ready: 'ACWC', Rejected: 'RJCT' };
const STATUS_TEXT_OF_BOOK = {
  Sent: 'Принят банком и отправлен в межбанковскую сеть',
  Done: 'Исполнен',
  Ready: 'Проверен банком, готов к исполнению',
  Rejected: 'Отклонён банком',
};

function holdText(findings) {
  const block = (Array.isArray(findings) ? findings : []).map(asObject).find((x) => asText(x.Severity).toUpperCase() === 'BLOCK');
  return block && asText(block.Message) ? `На доработке: ${asText(block.Message)}` : 'На проверке у офицера банка';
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
    rail: batch ? `Пакет ${batch}` : (ccy === 'GEL' ? 'Montran ATS' : 'SWIFT CBPR+'),
    purpose: [asText(p.PurposeCode), asText(p.CategoryPurpose)].filter(Boolean).join(' / '),
    remittance: asText(p.Remittance),
    txSts: STATUS_OF_BOOK[book] || 'PDNG',
    book,
    statusHuman: book === 'Hold' ? holdText(p.Findings) : (STATUS_TEXT_OF_BOOK[book] || book),
    feeAmt: twoDecimals(fee.amount),
    feeCcy: fee.ccy,
    feeRef: fee.ref,
    uetr: asText(p.UETR),
  };
}

const RECEIPT_STATUSES = ['ACSP', 'ACSC', 'ACCP', 'ACWC'];
const isReceiptRow = (r) => RECEIPT_STATUSES.includes(r.txSts) || r.book === 'Sent' || r.book === 'Ready';
const isRevisionRow = (r) => r.book === 'Hold' || r.book === 'Rejected' || r.txSts === 'PDNG' || r.txSts === 'RJCT';
const isGoodRow = (r) => ['Sent', 'Ready'].includes(r.book) || ['ACSP', 'ACWC'].includes(r.txSts);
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
    description: `Комиссия банка за платёж ${r.id}${r.creditor ? ` → ${r.creditor}` : ''}`,
    received_at: r.date,
  }));
}

// "4.50 GEL + 15.21 USD": every fee that is not in USD is counted in GEL.
function feeTotalText(fees) {
  let gel = 0; let usd = 0; let anyUsd = false;
  fees.forEach((f) => {
    const minor = toMinorUnits(twoDecimals(f.amount) || '0', 2);
    if (f.ccy.toUpperCase() === 'USD') { usd += minor; anyUsd = true; } else gel += minor;
  });
  return `${formatMinor(gel, 2)} GEL${anyUsd ? ` + ${formatMinor(usd, 2)} USD` : ''}`;
}
