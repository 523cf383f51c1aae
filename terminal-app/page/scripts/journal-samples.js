// ---- The journal's sample rows, shown while nothing usable is stored --------
// All paid on 16 October 2026 by the scenarios' sample debtor company, and
// marked as samples wherever they are shown.
const JOURNAL_SAMPLES = [
  {
    id: 'PMT-000027', docNo: '20002', e2e: 'INV-TR-260127', creditor: 'Bosphorus Tekstil A.S.', creditorBic: 'ISBKTRIS',
    amount: '45000.00', ccy: 'USD', rail: 'SWIFT CBPR+', purpose: 'GDDS / SUPP',
    remittance: 'Payment for cotton fabric, proforma BT-2026/118', txSts: 'ACSP', book: 'Sent',
    statusKey: 'jsSent', feeAmt: '15.21', feeCcy: 'USD', feeRef: 'CHG-27-OUR',
    uetr: '3f6e2a51-8c4b-4d7e-9a12-5b0c7d1e2f27',
  },
  {
    id: 'PMT-000008', docNo: '1001', e2e: 'INV-TREASURY-260108', creditor: 'State Treasury (სახელმწიფო ხაზინა)', creditorBic: 'NBGEGE22',
    amount: '18500.00', ccy: 'GEL', rail: 'Montran ATS', purpose: 'TAXS / TAXS',
    remittance: 'Profit tax prepayment, October 2026, treasury code 101001000', txSts: 'ACSP', book: 'Sent',
    statusKey: 'jsBudget', feeAmt: '1.00', feeCcy: 'GEL', feeRef: 'CHG-08-ATS',
    uetr: '9b1d4c7e-2a3f-4e58-8d61-0c2b3a4f5e08',
  },
  {
    id: 'PMT-000010', docNo: '1002', e2e: 'INV-GEL-260110', creditor: 'შპს ბათუმის ნავსადგური', creditorBic: 'BAGAGE22',
    amount: '14500.00', ccy: 'GEL', rail: 'Montran ATS', batch: 'B-1016', purpose: 'GDDS / SUPP',
    remittance: 'Port handling services, invoice BP-2026/774', txSts: 'ACWC', book: 'Ready',
    statusKey: 'jsReady', feeAmt: '1.00', feeCcy: 'GEL', feeRef: 'CHG-10-ATS',
    uetr: '5c8e0f23-6b7a-4c19-b2d4-7e1f9a0b3c10',
  },
  {
    id: 'PMT-000011', docNo: '1003', e2e: 'SAL-2026-10-011', creditor: 'Сотрудники компании (зарплатный реестр)', creditorBic: 'TBCBGE22',
    amount: '4200.00', ccy: 'GEL', rail: 'Montran ATS', batch: 'B-1016', purpose: 'SALA / SALA',
    remittance: 'Salary for October 2026, payroll register 10/2026', txSts: 'ACSP', book: 'Sent',
    statusKey: 'jsSent', feeAmt: '1.00', feeCcy: 'GEL', feeRef: 'CHG-11-ATS',
    uetr: 'a7d2c9e4-1f6b-4a83-9e05-2d8c6b4a1e11',
  },
  {
    id: 'PMT-000012', docNo: '1004', e2e: 'INV-GEL-260112', creditor: 'შპს ქუთაისის სამშენებლო', creditorBic: 'BAGAGE22',
    amount: '12500.00', ccy: 'GEL', rail: 'Montran ATS', batch: 'B-1016', purpose: 'GDDS / SUPP',
    remittance: 'Building materials, waybill 0412', txSts: 'PDNG', book: 'Hold',
    statusKey: 'jsHold', statusDetailKey: 'jsNoCdtrTin', feeAmt: '1.50', feeCcy: 'GEL', feeRef: 'CHG-12-ATS',
    uetr: 'e4b6a8c2-9d0f-4b17-a3c5-8f2e1d0c9b12',
  },
  {
    id: 'PMT-000009', docNo: '20001', e2e: 'INV-DE-260109', creditor: 'Isar Praezisionstechnik GmbH', creditorBic: 'DEUTDEMM',
    amount: '85000.00', ccy: 'EUR', rail: 'SWIFT CBPR+', purpose: 'GDDS / SUPP',
    remittance: 'Invoice INV-2026-0412 for CNC machine tools, contract 14/09', txSts: 'PDNG', book: 'Hold',
    statusKey: 'stReview', feeAmt: '', feeCcy: '', feeRef: '',
    uetr: '1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c09',
  },
].map((row) => ({ ...row, date: '2026-10-16', debtor: SCENARIO_DEBTOR.DbtrName, debtorTin: SCENARIO_DEBTOR.DbtrTIN, sample: 'yes' }));
