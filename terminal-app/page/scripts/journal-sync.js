// ---- Synchronising the journal with the officer-side service ----------------
let journalSyncing = null;

// Reads the payments and the charges in parallel; an answer that fails gives
// nothing. Resolves to whether the service answered at all.
function syncJournal({ silent = false } = {}) {
  if (!journalSyncing) {
    journalSyncing = readOfficerLists().finally(() => { journalSyncing = null; });
  }
  return journalSyncing.then((reached) => {
    if (!silent) {
      notice(tr(reached ? 'jSynced' : 'jLocal'));
    }
    return reached;
  });
}

async function readOfficerLists() {
  const askedAt = journal.version;
  const [payments, charges] = await Promise.all([officerGet('/api/payments'), officerGet('/api/charges')]);
  const paymentList = payments.ok && Array.isArray(payments.data) ? payments.data : null;
  const feeList = charges.ok && isPlainObject(charges.data) && Array.isArray(charges.data.messages) ? charges.data.messages : null;
  if (feeList) setOfficerFees(feeList);
  const rows = (paymentList || []).filter(isPlainObject).map(rowFromOfficerPayment);
  if (rows.length) replaceJournal(rows, askedAt);
  return !!(paymentList || feeList);
}
