// ---- Release, settle, reject, hold, return to review ----------------------------
// Each is confirmed first, posted for the payment that was confirmed, and
// leaves the selection on that payment.
function actionBody(action) {
  const body = { note: $('note').value.trim() };
  if (action === 'reject') body.reason = $('reason').value.trim().toUpperCase();
  return body;
}

// What is missing before an action can be asked for, or ''.
function missingFor(action, body) {
  if (!officerKey()) return 'officerKey';
  if (action === 'reject' && !body.reason) return 'reason';
  if (action === 'hold' && !body.note) return 'note';
  return '';
}
const MISSING_TEXT = { officerKey: 'needKey', reason: 'needReason', note: 'needNote' };

async function runAction(action) {
  const r = detail.receipt;
  if (!r || $(action).disabled) return;
  const id = r.ID;
  const body = actionBody(action);
  const missing = missingFor(action, body);
  if (missing) {
    notice(tr(MISSING_TEXT[missing]), 'bad');
    $(missing).focus();
    return;
  }
  if (!(await askConfirmation(action, r, body)) || detail.id !== id) return;
  const res = await officerAction(id, action, body);
  if (!res.ok) {
    notice(refusalText(res), 'bad');
    if (res.status === 401) checkOfficer();
    if (res.status === 409) { loadList(); showPayment(id); }
    return;
  }
  if (detail.id !== id) return;
  clearActionFields();
  detail.receipt = res.data;
  renderDetail();
  const a = approvalsOf(res.data);
  if (res.status === 202 && a) notice(tr('waitSecond', { id, given: a.given, needed: a.needed }));
  else notice(tr('done', { id: res.data.ID, book: tr(res.data.Book) }));
  loadList();
}

function wireActions() {
  $('actions').addEventListener('click', (e) => {
    const button = e.target.closest('button[data-action]');
    if (button) runAction(button.dataset.action);
  });
  try { $('officerKey').value = sessionStorage.getItem(KEY_STORE) || ''; } catch (_) { /* private mode */ }
  $('officerKey').addEventListener('change', () => {
    try { sessionStorage.setItem(KEY_STORE, officerKey()); } catch (_) { /* private mode */ }
    checkOfficer();
  });
  if (officerKey()) checkOfficer();
}
