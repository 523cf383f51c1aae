// ---- Start-up ------------------------------------------------------------------------
// Functions that the host, the tests and scripted use reach by name.
Object.assign(window, { buildPayment, fillFromPayment, loadCfg });

async function startPage() {
  state.lang = loadLang();
  const cfg = loadCfg();
  applyAppearance(cfg.theme, cfg.scale);
  wireDialogs(); wireFindings(); wireOutput(); wireScenarios(); wireFieldBehaviours();
  wireSettings(); wireModes(); wireWindowHook();
  $$('.lang').forEach((b) => b.addEventListener('click', () => setLang(b.dataset.lang)));
  onLanguageChange(() => {
    fillPurposeList();
    if (state.ref) fillTreasuryLists();
    refreshCfgSummary();
    rerenderLast();
    const engine = $('engineChip').dataset.state;
    if (engine !== 'idle') setEngine(engine, $('engineChip').dataset.detail || '');
  });
  setVal('Priority', 'NORM'); setVal('DocNo', '1001'); setVal('ExecDate', todayISO());
  setItMode(false, { announce: false });
  showTab('print', { open: false });
  setLang(state.lang, { store: false });
  refreshBankChip(); refreshCfgSummary();
  startupHooks.forEach((fn) => fn());
  // The first run does not wait for the reference data, and the lists are
  // filled only after the first result is on screen; the explanations and
  // names that need the data follow with a second render.
  const reference = fetchReferenceData();
  await loadScenario('DE');
  if (applyReferenceData(await reference)) {
    loadCfg(); refreshBankChip(); refreshCfgSummary();
    if (state.last) renderResult(state.last);
  }
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', startPage);
else startPage();
