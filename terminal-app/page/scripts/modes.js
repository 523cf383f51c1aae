// ---- Accountant and IT modes ---------------------------------------------------
// Accountant mode hides ISO tag badges, rule lines and the technical tabs.
function setItMode(on, { announce = true } = {}) {
  state.itMode = on;
  document.body.classList.toggle('it-mode', on);
  $('modeToggle').setAttribute('aria-pressed', String(on));
  labelModeToggle();
  if (announce) notice(on ? `🛠 ${tr('itModeNoticeOn')}` : `🧮 ${tr('itModeNoticeOff')}`);
  if (!on && TECH_TABS.includes(state.tab)) showTab('print', { open: state.outputOpen });
  if (on) setOutputOpen(true);
  if (state.last) renderFindings(state.last); else show($('findingsCard'), state.outputOpen || on);
  refreshOutputActions();
}

function labelModeToggle() {
  $('modeToggle').textContent = state.itMode ? `🛠 ${tr('itModeOn')}` : `🧮 ${tr('itModeOff')}`;
}

function wireModes() {
  $('modeToggle').addEventListener('click', () => setItMode(!state.itMode));
  onLanguageChange(labelModeToggle);
}
