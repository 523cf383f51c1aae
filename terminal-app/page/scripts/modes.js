// ---- Accountant and IT modes ---------------------------------------------------
// Accountant mode hides ISO tag badges, rule lines and the technical tabs.
function setItMode(on, { announce = true } = {}) {
  state.itMode = on;
  document.body.classList.toggle('it-mode', on);
  const toggle = $('modeToggle');
  toggle.textContent = on ? '🛠 Режим IT' : '🧮 Режим бухгалтера';
  toggle.setAttribute('aria-pressed', String(on));
  if (announce) notice(on ? '🛠 Режим IT: показаны теги ISO 20022 и технические вкладки' : '🧮 Режим бухгалтера: технические детали скрыты');
  if (!on && TECH_TABS.includes(state.tab)) showTab('print', { open: state.outputOpen });
  if (on) setOutputOpen(true);
  if (state.last) renderFindings(state.last); else show($('findingsCard'), state.outputOpen || on);
  refreshOutputActions();
}

function wireModes() {
  $('modeToggle').addEventListener('click', () => setItMode(!state.itMode));
}
