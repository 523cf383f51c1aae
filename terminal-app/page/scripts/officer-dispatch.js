// ---- Sending the pain.001 message to the officer-side service ---------------
let dispatchInFlight = false;
let officerBarView = null; // what the bar shows, so a language change can redraw it

function setSendButtonsBusy(busy) {
  $$('.send-btn').forEach((b) => {
    b.disabled = busy;
    if (busy) b.setAttribute('aria-busy', 'true'); else b.removeAttribute('aria-busy');
  });
}

// The pain.002 status as the bar names it.
function barStatus(facts) {
  return asText(facts.record.txSts) || facts.stateText || 'RECEIVED';
}

function renderOfficerBar() {
  const bar = $('officerBar');
  const view = officerBarView;
  show(bar, !!view);
  if (!view) return;
  bar.dataset.state = view.state;
  if (view.state === 'busy') {
    setHtml(bar, html`<span class="ob-text">${tr('sendingBar')}</span>`);
  } else if (view.state === 'error') {
    setHtml(bar, html`<span class="ob-text">${tr(view.key)}${view.key === 'officerReject' ? ' ' : ''}${view.detail}</span>`);
  } else {
    const f = view.facts;
    const reason = f.reasonName || f.statusReason || f.x.AddtlInf;
    setHtml(bar, html`
      <span class="ob-text"><b>${tr('officerAccepted')}</b></span>
      <span class="ob-fact">${tr('barRef')}: <b class="mono">${f.ref || '—'}</b></span>
      <span class="ob-fact">UETR: <span class="mono">${f.uetr || '—'}</span></span>
      <span class="ob-fact">${tr('barStatus')}: <b class="mono">${barStatus(f)}</b></span>
      ${reason ? html`<span class="ob-fact">${tr('barReason')}: ${reason}</span>` : ''}
      <span class="ob-actions">
        <button type="button" class="btn small" data-ob="receipt"><span aria-hidden="true">📨</span> ${tr('openReceipt')}</button>
        <button type="button" class="btn small" data-ob="refresh" data-ref="${f.ref}"><span aria-hidden="true">↻</span> ${tr('refreshReceipt')}</button>
        <a class="btn small ghost" href="${OFFICER_ORIGIN}/" target="_blank" rel="noopener noreferrer">${tr('officerConsole')} <span aria-hidden="true">↗</span></a>
      </span>`);
  }
}

function showOfficerBar(view) {
  officerBarView = view;
  renderOfficerBar();
}

function officerFailure(key, detail) {
  showOfficerBar({ state: 'error', key, detail });
  notice(`${tr(key)}${key === 'officerReject' ? ' ' : ''}${detail}`, 'bad');
}

// Sends the last processed pain.001 once; a second press while it is on its
// way does nothing.
async function dispatchToOfficerCore() {
  if (dispatchInFlight) return;
  const result = state.last;
  if (!result || state.lastIsPreview || !result.pain001_xml) {
    notice(tr('sendNothing'));
    return;
  }
  const unreadable = amountFinding(); // never sent as the zero the core was given
  if (unreadable) {
    notice(findingMessage(unreadable), 'bad');
    focusField('Amount');
    return;
  }
  dispatchInFlight = true;
  setSendButtonsBusy(true);
  showOfficerBar({ state: 'busy' });
  try {
    const res = await apiPost('/api/ge/dispatch-officer', { xml: result.pain001_xml, core_url: OFFICER_ORIGIN, api_key: '' },
      { timeout: DISPATCH_TIMEOUT_MS });
    if (!res.ok) {
      officerFailure('officerReject', shortError(res.error || `HTTP ${res.status}`));
      return;
    }
    const record = res.data.receipt;
    const facts = renderOfficerPain002(record);
    showOfficerBar({ state: 'ok', facts });
    showTab('receipt');
    try { updateJournalFromReceipt(record); } catch (err) { console.warn('journal not updated:', err); }
    notice(`${tr('acceptedBy')}${facts.ref || '—'}${tr('pain002Received')}`);
  } catch (err) {
    officerFailure('officerError', shortError((err && err.message) || err));
  } finally {
    dispatchInFlight = false;
    setSendButtonsBusy(false);
  }
}

function wireOfficerDispatch() {
  $$('.send-btn').forEach((b) => b.addEventListener('click', () => dispatchToOfficerCore()));
  $('officerBar').addEventListener('click', (e) => {
    const action = e.target.closest('[data-ob]');
    if (!action) return;
    if (action.dataset.ob === 'receipt') showTab('receipt');
    else pollOfficerPain002(action.dataset.ref);
  });
  onLanguageChange(renderOfficerBar);
}
onStartup(wireOfficerDispatch);

// Reached by name from the host, the tests and scripted use.
Object.assign(window, { dispatchToOfficerCore, pollOfficerPain002, renderOfficerPain002 });
