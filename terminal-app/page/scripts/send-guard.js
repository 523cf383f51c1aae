// ---- What may be sent: the checked result of what the form says now ---------
// The send buttons are disabled, with the reason beside them, while the
// payment is held on this terminal (it has blocking findings) or nothing is
// processed. While the check of an edit is still to come, or the form differs
// from what the last result answers, they show as unavailable (aria-disabled)
// but still take a press: leaving the field just edited starts its check, and
// a disabled button would swallow that very click. A press then waits for
// the fresh result and sends that, or says why not.

// The form as the last result left it: rendering fills a few fields from the
// result itself (the bank's name, the payer's BIC), which belong to it.
function rememberResultForm() { state.resultForm = JSON.stringify(buildPayment()); }
const formMatchesResult = () => state.resultForm !== '' && JSON.stringify(buildPayment()) === state.resultForm;
// The last check failed outright (no core, no preview): no new one is
// started by itself, and nothing is sent.
const checkFailed = () => !!state.last && state.resultForm === '';
const checkPending = () => !!state.timer || !!state.running;

// Why the last result may not be sent now ({key, count}), or null.
function sendRefusal() {
  const r = state.last;
  if (!r || checkFailed() || state.lastIsPreview || !r.pain001_xml) {
    return checkPending() ? { key: 'sendWaitCheck' } : { key: 'sendNothing' };
  }
  if (checkPending() || !formMatchesResult()) return { key: 'sendWaitCheck' };
  const summary = resultSummary(r);
  if (!summary.can_release || (summary.block_count || 0) > 0) return { key: 'sendHeld', count: summary.block_count || 0 };
  return null;
}

function sendRefusalText(why) { return trFill(why.key, { n: why.count }); }

// The buttons and the reason beside each; a dispatch on its way keeps them busy.
// A form changed by a script without a check of its own gets one.
function sendGuardChanged() {
  if (!checkPending() && state.last && !checkFailed() && !formMatchesResult()) { scheduleRun(); return; }
  const why = sendRefusal();
  const waiting = !!why && why.key === 'sendWaitCheck';
  $$('.send-btn').forEach((b) => {
    b.disabled = state.dispatching || (!!why && !waiting);
    b.setAttribute('aria-disabled', String(state.dispatching || !!why));
    if (state.dispatching || waiting) b.setAttribute('aria-busy', 'true'); else b.removeAttribute('aria-busy');
  });
  $$('[data-test="send-reason"]').forEach((el) => {
    el.textContent = why && !state.dispatching ? sendRefusalText(why) : '';
    el.dataset.reason = why ? why.key : '';
  });
}

// Waits until the result answers the form as it is now: a scheduled check
// runs at once, a running one is awaited, and an edit made while it ran is
// checked too. Gives up after a few rounds of a form that keeps changing.
async function settledResult() {
  for (let round = 0; round < 4; round++) {
    if (state.timer) await runProcessing();
    else if (state.running) await state.running;
    else if (state.last && !checkFailed() && !formMatchesResult()) await runProcessing();
    else return;
  }
}

onStartup(() => { onLanguageChange(sendGuardChanged); sendGuardChanged(); });
