// ---- Confirmation of an action: the figures the officer is about to commit --
// A modal dialog: Escape or Cancel books nothing, Tab stays inside it, and
// focus goes back to where it was when it closes. Cancel has the focus first,
// so a stray Enter never confirms.
const CONFIRM_TITLES = {
  release: 'confirmRelease', settle: 'confirmSettle', reject: 'confirmReject', hold: 'confirmHold', review: 'confirmReview',
};

function confirmFacts(r, body) {
  const a = r.Amount || {};
  return html`
    ${fact('colAmount', amountText(a), 'confirm-amount')}${fact('factCurrency', a.CCY, 'confirm-currency')}
    ${fact('colDebtor', party(r.Debtor), 'confirm-debtor')}${fact('factDebtorAccount', account(r.Debtor), 'confirm-debtor-account')}
    ${fact('colCreditor', party(r.Creditor), 'confirm-creditor')}
    ${fact('factCreditorAccount', account(r.Creditor), 'confirm-creditor-account')}
    ${fact('factRail', r.Rail, 'confirm-rail')}${fact('factPurpose', purposeOf(r), 'confirm-purpose')}
    ${fact('colRef', r.ID, 'confirm-ref')}${fact('reasonCode', body.reason, 'confirm-reason')}
    ${fact('note', body.note, 'confirm-note')}`;
}

function askConfirmation(action, r, body) {
  const dialog = $('confirm');
  const returnTo = document.activeElement;
  $('confirmTitle').textContent = tr(CONFIRM_TITLES[action]);
  setHtml($('confirmFacts'), confirmFacts(r, body));
  const fourEyes = action === 'release' && approvalsOf(r);
  $('confirmWarn').textContent = fourEyes ? `${approvalsText(r)}. ${tr('fourEyesNote')}` : '';
  show($('confirmWarn'), !!fourEyes);
  $('confirmOk').textContent = tr(action);
  dialog.returnValue = '';
  dialog.showModal();
  $('confirmCancel').focus();
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => {
      if (returnTo && returnTo.isConnected) returnTo.focus();
      resolve(dialog.returnValue === 'ok');
    }, { once: true });
  });
}

function wireConfirm() {
  const dialog = $('confirm');
  dialog.addEventListener('keydown', (e) => {
    if (e.key !== 'Tab') return;
    const stops = $$('button, input, select, textarea, [tabindex="0"]', dialog).filter((el) => !el.disabled);
    const first = stops[0];
    const last = stops[stops.length - 1];
    if (e.shiftKey && document.activeElement === first) { e.preventDefault(); last.focus(); }
    if (!e.shiftKey && document.activeElement === last) { e.preventDefault(); first.focus(); }
  });
}
