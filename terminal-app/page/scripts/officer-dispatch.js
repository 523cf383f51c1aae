// ---- Sending the pain.001 message to the officer-side service ---------------
// Only the checked result of what the form says now is sent (send-guard.js).
// The bar then says what became of the payment, with its amount and
// beneficiary: received and under review, accepted and awaiting release,
// released, settled, rejected (the reason and the officer's note), already
// received, unknown (sent but no usable answer: check the receipt or send the
// very same message again, which the service books once), unreachable
// (nothing was sent), or refused.
let officerBarView = null; // what the bar shows, so a language change can redraw it
let officerSent = null;    // the message last sent and what it pays: {xml, msgId, amount, ccy, creditor}

// The bar's headline by status; its tone, and a rejection's reason and note,
// are the receipt's own (receiptStatusView).
const BAR_HEADLINES = {
  PDNG: 'barReview', ACCP: 'barAwaiting', ACWC: 'barAwaiting', ACSP: 'barReleased', ACSC: 'barSettled', RJCT: 'barRejected',
};
const barHeadline = (facts) => {
  const view = receiptStatusView(facts);
  return { key: BAR_HEADLINES[facts.status] || BAR_HEADLINES.PDNG, tone: view.tone, reason: view.reason, note: view.note };
};

// The message's identification, read from its group header.
function messageIdOf(xml) {
  const m = /<MsgId>([^<]*)<\/MsgId>/.exec(xml || '');
  return m ? decodeXmlText(m[1]).trim() : '';
}

// What the sent payment pays, from the receipt first and the sent form second.
function barPayment(facts) {
  const sent = officerSent || {};
  const amount = (facts && hundredthsText(facts.minor)) || sent.amount || '';
  return trFill('barPayment', {
    amount: amount ? groupedAmount(amount) : '—',
    ccy: (facts && facts.ccy) || sent.ccy || '',
    creditor: (facts && facts.creditor.name) || sent.creditor || '—',
  });
}

function receiptBar(view) {
  const f = view.facts;
  const head = barHeadline(f);
  const reason = f.status === 'RJCT' ? head.reason : firstText(f.reasonName, f.statusReason);
  const note = f.status === 'RJCT' ? head.note : '';
  return html`
    <span class="ob-text"><b>${tr(head.key)}</b></span>
    ${view.duplicate ? html`<span class="ob-fact" data-test="officer-bar-duplicate">${tr('barDuplicate')}</span>` : ''}
    <span class="ob-fact" data-test="officer-bar-payment">${barPayment(f)}</span>
    <span class="ob-fact">${tr('barRef')}: <b class="mono">${f.ref || '—'}</b></span>
    <span class="ob-fact">UETR: <span class="mono">${f.uetr || '—'}</span></span>
    <span class="ob-fact">${tr('barStatus')}: <b class="mono">${asText(f.record.txSts) || f.stateText || 'RECEIVED'}</b></span>
    ${reason ? html`<span class="ob-fact">${tr('barReason')}: ${reason}</span>` : ''}
    ${note ? html`<span class="ob-fact">${tr('barNote')}: ${note}</span>` : ''}
    <span class="ob-actions">
      <button type="button" class="btn small" data-ob="receipt"><span aria-hidden="true">📨</span> ${tr('openReceipt')}</button>
      <button type="button" class="btn small" data-ob="refresh" data-ref="${f.ref}"><span aria-hidden="true">↻</span> ${tr('refreshReceipt')}</button>
      <a class="btn small ghost" href="${OFFICER_ORIGIN}/" target="_blank" rel="noopener noreferrer">${tr('officerConsole')} <span aria-hidden="true">↗</span></a>
    </span>`;
}

function unknownBar(view) {
  return html`
    <span class="ob-text"><b>${tr('barUnknown')}</b></span>
    <span class="ob-fact" data-test="officer-bar-payment">${barPayment(null)}</span>
    <span class="ob-fact">${tr('barUnknownHelp')}</span>
    <span class="ob-fact ob-detail">${view.detail}</span>
    <span class="ob-actions">
      <button type="button" class="btn small" data-ob="check" data-test="officer-check">${tr('checkReceipt')}</button>
      <button type="button" class="btn small primary" data-ob="resend" data-test="officer-resend">${tr('sendSameAgain')}</button>
    </span>`;
}

const ERROR_HEADLINES = { unreachable: 'barUnreachable', not_officer: 'barNotOfficer', refused: 'officerReject', error: 'officerError' };

function renderOfficerBar() {
  const bar = $('officerBar');
  const view = officerBarView;
  show(bar, !!view);
  if (!view) return;
  bar.dataset.state = view.state;
  bar.dataset.outcome = view.outcome || '';
  if (view.state === 'busy') setHtml(bar, html`<span class="ob-text">${tr('sendingBar')}</span>`);
  else if (view.state === 'unknown') setHtml(bar, unknownBar(view));
  else if (view.facts) setHtml(bar, receiptBar(view));
  else setHtml(bar, html`<span class="ob-text">${tr(ERROR_HEADLINES[view.outcome] || 'officerReject')} ${view.detail}</span>`);
}

function showOfficerBar(view) {
  officerBarView = view;
  renderOfficerBar();
}

function showReceiptOnBar(record, duplicate) {
  const facts = renderOfficerPain002(record);
  showOfficerBar({ state: barHeadline(facts).tone, outcome: duplicate ? 'duplicate' : 'received', facts, duplicate });
  return facts;
}

// A refreshed receipt of the payment on the bar redraws the bar.
function followReceipt(facts) {
  const view = officerBarView;
  if (!view || !view.facts || !facts.ref || view.facts.ref !== facts.ref) return;
  showOfficerBar({ ...view, state: barHeadline(facts).tone, facts });
}

function officerFailure(outcome, detail) {
  showOfficerBar({ state: outcome === 'unknown' ? 'unknown' : 'error', outcome, detail });
  // The bar keeps the details of an unknown outcome; the notice says what matters.
  if (outcome === 'unknown') notice(tr('barUnknown'), 'warn');
  else notice(`${tr(ERROR_HEADLINES[outcome] || 'officerReject')} ${detail}`, 'bad');
}

// Posts one message and shows what became of it.
async function sendToOfficer(xml) {
  state.dispatching = true;
  sendGuardChanged();
  showOfficerBar({ state: 'busy' });
  try {
    const res = await apiPost('/api/ge/dispatch-officer', { xml, core_url: OFFICER_ORIGIN, api_key: '' },
      { timeout: DISPATCH_TIMEOUT_MS });
    const outcome = (res.data && res.data.outcome) || (res.ok ? 'received' : res.status === 0 ? 'unknown' : 'refused');
    if (!res.ok) {
      officerFailure(outcome, shortError(res.error || `HTTP ${res.status}`));
      return;
    }
    const record = res.data.receipt;
    const facts = showReceiptOnBar(record, outcome === 'duplicate');
    showTab('receipt');
    try { updateJournalFromReceipt(record); } catch (err) { console.warn('journal not updated:', err); }
    notice(`${tr(barHeadline(facts).key)}: ${facts.ref || '—'}${outcome === 'duplicate' ? ` · ${tr('barDuplicate')}` : tr('pain002Received')}`);
  } catch (err) {
    officerFailure('error', shortError((err && err.message) || err));
  } finally {
    state.dispatching = false;
    sendGuardChanged();
  }
}

// Sends the checked result of the form as it is now; a second press while a
// send is on its way does nothing. A new send clears the previous receipt.
async function dispatchToOfficerCore() {
  if (state.dispatching) return;
  await settledResult();
  const why = sendRefusal();
  if (why) {
    const unreadable = amountFinding(); // never sent as the zero the core was given
    notice(unreadable ? findingMessage(unreadable) : sendRefusalText(why), 'bad');
    if (unreadable) focusField('Amount');
    return;
  }
  const xml = state.last.pain001_xml;
  officerSent = { xml, msgId: messageIdOf(xml), amount: formAmountText(), ccy: val('Currency'), creditor: val('CdtrName') };
  await sendToOfficer(xml);
}

// The same bytes as the send whose outcome is unknown: the service answers a
// message it already holds with its first receipt and books nothing new.
async function resendSameMessage() {
  if (state.dispatching || !officerSent) return;
  await sendToOfficer(officerSent.xml);
}

// Looks the unknown send up by its message identification.
async function checkSentMessage() {
  if (!officerSent) return;
  const res = await apiGet(`/api/ge/officer-status?msg_id=${encodeURIComponent(officerSent.msgId)}`, { timeout: STATUS_TIMEOUT_MS });
  if (res.ok) {
    showReceiptOnBar(res.data.receipt, false);
    showTab('receipt');
    return;
  }
  if (res.status === 404) notice(trFill('checkNotBooked', { msg: officerSent.msgId }), 'warn');
  else notice(`❌ ${shortError(res.error || `HTTP ${res.status}`)}`, 'bad');
}

function wireOfficerDispatch() {
  $$('.send-btn').forEach((b) => b.addEventListener('click', () => dispatchToOfficerCore()));
  $('officerBar').addEventListener('click', (e) => {
    const action = e.target.closest('[data-ob]');
    if (!action) return;
    const what = action.dataset.ob;
    if (what === 'receipt') showTab('receipt');
    else if (what === 'check') checkSentMessage();
    else if (what === 'resend') resendSameMessage();
    else pollOfficerPain002(action.dataset.ref);
  });
  onLanguageChange(renderOfficerBar);
}
onStartup(wireOfficerDispatch);

// Reached by name from the host, the tests and scripted use.
Object.assign(window, { dispatchToOfficerCore, pollOfficerPain002, renderOfficerPain002 });
