// ---- The officer-side service: its address and time limits -----------------
// Sending, receipts and the sandbox sync go through the terminal's own routes
// (it holds the officer key); the journal reads the service directly.
const OFFICER_ORIGIN = 'http://127.0.0.1:8080';
const DISPATCH_TIMEOUT_MS = 45000;      // the terminal itself gives up after 5 s (proof) + 30 s (send)
const STATUS_TIMEOUT_MS = 12000;        // the terminal itself gives up after 8 s
const OFFICER_READ_TIMEOUT_MS = 6000;   // direct journal reads
const OFFICER_SYNC_TIMEOUT_MS = 60000;  // the sandbox sync talks to the bank meanwhile

const officerGet = (path) => apiGet(OFFICER_ORIGIN + path, { timeout: OFFICER_READ_TIMEOUT_MS });

// An error text as the user sees it: a refusal may carry a whole web page.
function shortError(text, limit = 300) {
  const s = String(text ?? '').replace(/\s+/g, ' ').trim();
  return s.length > limit ? `${s.slice(0, limit)}…` : s;
}
