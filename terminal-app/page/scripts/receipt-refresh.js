// ---- Refreshing a receipt from the officer-side service ---------------------
async function pollOfficerPain002(reference) {
  const ref = firstText(reference, val('receiptRef'), state.receipt ? receiptFacts(state.receipt).ref : '');
  if (!ref) { notice(tr('enterPmt'), 'bad'); return null; }
  const button = $('receiptRefresh');
  button.disabled = true;
  try {
    const res = await apiGet(`/api/ge/officer-status?id=${encodeURIComponent(ref)}`, { timeout: STATUS_TIMEOUT_MS });
    if (!res.ok) {
      notice(`❌ ${shortError(res.error || `HTTP ${res.status}`)}`, 'bad');
      return null;
    }
    const facts = renderOfficerPain002(res.data.receipt);
    followReceipt(facts);
    showTab('receipt');
    notice(`${tr('pain002Updated')}${ref} · ${facts.status}`);
    return facts;
  } finally {
    button.disabled = false;
  }
}

function wireReceiptRefresh() {
  $('receiptRefresh').addEventListener('click', () => pollOfficerPain002());
  $('receiptRef').addEventListener('keydown', (e) => { if (e.key === 'Enter') pollOfficerPain002(); });
}
onStartup(wireReceiptRefresh);
