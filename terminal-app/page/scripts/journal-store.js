// ---- The accountant journal in memory and in browser storage ----------------
const JOURNAL_KEY = 'vel.ge.acc.journal';
const journal = {
  rows: null,         // loaded on start and on first use
  officerFees: [],    // the service's fee list, when it gave one
  version: 0,         // counts local changes
  changedAt: new Map(), // row id -> version of its last local change
  listeners: [],
};

function onJournalChange(fn) { journal.listeners.push(fn); }

// The stored rows, or null when nothing usable is stored (no key, text that
// does not parse, not a list, or no row in it).
function readStoredJournal() {
  let parsed = null;
  try { parsed = JSON.parse(localStorage.getItem(JOURNAL_KEY)); } catch (_) { return null; }
  if (!Array.isArray(parsed)) return null;
  const rows = parsed.filter(isPlainObject).map(journalRow);
  return rows.length ? rows : null;
}

function loadJournal() {
  journal.rows = readStoredJournal() || JOURNAL_SAMPLES.map(journalRow);
  refreshJournalCount();
  return journal.rows;
}

function journalRows() { return journal.rows || loadJournal(); }

function journalChanged() {
  try { localStorage.setItem(JOURNAL_KEY, JSON.stringify(journal.rows)); } catch (_) { /* storage full or blocked: memory keeps them */ }
  refreshJournalCount();
  journal.listeners.forEach((fn) => fn());
}

function refreshJournalCount() {
  $('journalCount').textContent = String(journalRows().length);
}

const sameRow = (a, b) => a.id === b.id || (!!b.e2e && a.e2e === b.e2e);

// Updates the row of the same payment (same reference or end-to-end
// identification) with the new non-empty values, or adds the row on top.
function upsertJournalRow(row) {
  const rows = journalRows();
  const existing = rows.find((r) => sameRow(r, row));
  if (existing) {
    JOURNAL_FIELDS.forEach((k) => { if (row[k] !== '') existing[k] = row[k]; });
    existing.sample = asText(row.sample); // a real receipt makes a sample row real
  } else {
    rows.unshift(journalRow(row));
  }
  journal.version += 1;
  journal.changedAt.set(existing ? existing.id : row.id, journal.version);
  journalChanged();
}

function updateJournalFromReceipt(record) { upsertJournalRow(rowFromReceipt(record)); }

// The service's list replaces the journal. Rows changed here after the list
// was asked for, and missing from it, stay on top: they are newer than it.
function replaceJournal(officerRows, askedAtVersion) {
  const fresh = officerRows.map(journalRow);
  const newer = journalRows().filter((r) => (journal.changedAt.get(r.id) || 0) > askedAtVersion && !fresh.some((f) => sameRow(f, r)));
  journal.rows = [...newer, ...fresh];
  journalChanged();
}

function setOfficerFees(list) {
  journal.officerFees = list.filter(isPlainObject).map(feeRecord);
  journal.listeners.forEach((fn) => fn());
}

// The fee list of the journal: the service's, else derived from the rows.
function journalFees() {
  return journal.officerFees.length ? journal.officerFees : derivedFees(journalRows());
}

onStartup(loadJournal);
