// The npm package sepa building the one-transaction pain.001.001.09 credit
// transfer that bench-pain001_bench builds (the SEPA sample payment: same
// parties, accounts, banks, addresses, amount, purpose and remittance).
// Prints one line per mode: "<mode> <messages per CPU second> <per wall second>".
//   node sepa_pain001.mjs <path to the sepa package>
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const pkg = process.argv[2];
const SEPA = (await import(pathToFileURL(path.join(pkg, 'dist/sepa.js')).href)).default;

const created = new Date('2026-12-15T10:30:00Z');
const execution = new Date('2026-12-16T00:00:00Z');

function buildMessage() {
  const doc = new SEPA.Document('pain.001.001.09');
  doc.grpHdr.id = 'MSG-20261215-000042';
  doc.grpHdr.created = created;
  doc.grpHdr.initiatorName = 'LLC ALPA TREIDI';

  const info = doc.createPaymentInfo();
  info.id = 'INSTR-000042';
  info.requestedExecutionDate = execution;
  info.debtorName = 'LLC ALPA TREIDI';
  info.debtorIBAN = 'GE61TB7777777777777777';
  info.debtorBIC = 'TBCBGE22';
  info.debtorStreet = 'Chavchavadze Ave 37';
  info.debtorCity = '0179 Tbilisi';
  info.debtorCountry = 'GE';
  doc.addPaymentInfo(info);

  const tx = info.createTransaction();
  tx.end2endId = 'INV-SEPA-000001';
  tx.creditorName = 'STUTTGART AUTOTEILE GMBH';
  tx.creditorIBAN = 'DE89370400440532013000';
  tx.creditorBIC = 'COBADEFF';
  tx.creditorStreet = 'Koenigstrasse 10';
  tx.creditorCity = '70173 Stuttgart';
  tx.creditorCountry = 'DE';
  tx.amount = 24800.0;
  tx.currency = 'EUR';
  tx.purposeCode = 'GDDS';
  tx.remittanceInfo = 'Invoice SA-5521, spare parts';
  info.addTransaction(tx);
  return doc.toString();
}

// One round of about two seconds per mode, after a warm-up: messages per
// second of the process's CPU time (as Google Benchmark counts) and of the
// wall clock. The shell script alternates rounds with the C++ benchmark, so
// both see the same machine load.
function measure() {
  let sink = 0;
  for (let i = 0; i < 20000; i++) sink += buildMessage().length;
  let n = 0;
  const start = process.hrtime.bigint();
  const startCPU = process.cpuUsage();
  let elapsed = 0;
  while (elapsed < 2e9) {
    for (let i = 0; i < 1000; i++) sink += buildMessage().length;
    n += 1000;
    elapsed = Number(process.hrtime.bigint() - start);
  }
  const used = process.cpuUsage(startCPU);
  if (sink === 0) throw new Error('nothing built');
  return `${(n / ((used.user + used.system) / 1e6)).toFixed(0)} ${(n / (elapsed / 1e9)).toFixed(0)}`;
}

console.log(`sepa-validating ${measure()}`);
SEPA.enableValidations(false);
console.log(`sepa-no-validation ${measure()}`);
console.error(buildMessage());
