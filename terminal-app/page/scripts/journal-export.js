// ---- The journal as a spreadsheet file (CSV) -------------------------------
const JOURNAL_CSV_HEADER = 'ID;Date;EndToEndId;Debtor;DebtorTIN;Creditor;CreditorBIC;Amount;Currency;FeeAmount;FeeCurrency;Status;StatusDescription;Remittance';

// Every value quoted with inner quotes doubled. A text that a spreadsheet
// would run as a formula (=, +, -, @ first) is kept as text by a leading
// apostrophe; plain numbers stay numbers.
function csvCell(value) {
  let s = String(value ?? '');
  if (/^[=+\-@\t\r]/.test(s) && !/^[+-]?\d+(\.\d+)?$/.test(s)) s = `'${s}`;
  return `"${s.replace(/"/g, '""')}"`;
}

function journalCsv(rows) {
  const lines = rows.map((r) => {
    const fee = hasFee(r);
    return [r.id, r.date, r.e2e, r.debtor, r.debtorTin, r.creditor, r.creditorBic, r.amount, r.ccy,
      fee ? r.feeAmt : '0.00', fee ? (r.feeCcy || r.ccy) : r.ccy, r.txSts, journalStatusText(r), r.remittance].map(csvCell).join(';');
  });
  // The byte-order mark lets spreadsheets read the file as UTF-8.
  return `\uFEFF${[JOURNAL_CSV_HEADER, ...lines].join('\r\n')}`;
}

function exportJournalCsv() {
  downloadFile(`VEL-TIRA-Accountant-Journal-${todayISO()}.csv`, journalCsv(journalRows()), 'text/csv');
}
