// ---- Release, settle, reject, hold -------------------------------------------
async function runAction(action) {
  if (!detail.receipt) return;
  if (!officerKey()) { notice(tr('needKey'), 'bad'); $('officerKey').focus(); return; }
  const body = {};
  if (action === 'reject') {
    body.reason = $('reason').value.trim();
    if (!body.reason) { notice(tr('needReason'), 'bad'); $('reason').focus(); return; }
  }
  if (action === 'reject' || action === 'hold') body.note = $('note').value.trim();
  if (action === 'hold' && !body.note) { notice(tr('needNote'), 'bad'); $('note').focus(); return; }
  const res = await officerAction(detail.id, action, body);
  if (!res.ok) {
    notice(res.error, 'bad');
    return;
  }
  detail.receipt = res.data;
  renderDetail();
  notice(tr('done', { id: res.data.ID, book: tr(res.data.Book) }));
  loadList();
}

function wireActions() {
  ['release', 'settle', 'reject', 'hold'].forEach((a) => $(a).addEventListener('click', () => runAction(a)));
  try { $('officerKey').value = sessionStorage.getItem(KEY_STORE) || ''; } catch (_) { /* private mode */ }
  $('officerKey').addEventListener('change', () => {
    try { sessionStorage.setItem(KEY_STORE, officerKey()); } catch (_) { /* private mode */ }
  });
}
