// ---- Live processing: debounce, sequence numbers, newest answer wins --------
const DEBOUNCE_MS = 220;
const PROCESS_TIMEOUT_MS = 20000;

function scheduleRun() {
  clearTimeout(state.timer);
  state.timer = setTimeout(runProcessing, DEBOUNCE_MS);
  sendGuardChanged();
}

// One run of the processing route; resolves once its answer (or the local
// preview) is on screen. state.running holds the newest run while it lasts,
// so that sending can wait for the result of what the form says now.
function runProcessing() {
  clearTimeout(state.timer);
  state.timer = 0;
  const run = processOnce(++state.seq);
  state.running = run;
  sendGuardChanged();
  return run.finally(() => {
    if (state.running === run) state.running = null;
    sendGuardChanged();
  });
}

async function processOnce(seq) {
  const request = buildPayment();
  setLightWorking();
  const res = await apiPost('/api/ge/process', request, { timeout: PROCESS_TIMEOUT_MS });
  if (seq !== state.seq) return; // a newer run has started meanwhile
  if (res.ok) {
    state.last = withFormChecks(res.data);
    state.lastIsPreview = false;
    setEngine('online');
    renderResult(state.last);
    rememberResultForm();
    return;
  }
  try {
    state.last = withFormChecks(buildLocalPreview(request));
    state.lastIsPreview = true;
    setEngine('preview', res.error);
    renderResult(state.last);
    rememberResultForm();
  } catch (err) {
    // No result answers the form now: nothing may be sent until one does.
    state.resultForm = '';
    setEngine('offline', `${res.error}; ${err && err.message || err}`);
  }
}

function setEngine(mode, detail = '') {
  const chip = $('engineChip');
  chip.dataset.state = mode;
  chip.dataset.detail = detail;
  const text = mode === 'online' ? tr('engineOn') : mode === 'preview' ? 'Web Standalone' : `${tr('engineOff')}${detail ? ` · ${detail}` : ''}`;
  $('engineText').textContent = text;
  chip.title = mode === 'preview' ? `${tr('apiDown')} (${detail})` : text;
}

function setLightWorking() {
  $('light').setAttribute('aria-busy', 'true');
}
