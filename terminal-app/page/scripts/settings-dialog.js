// ---- The settings dialog ---------------------------------------------------------
const CFG_FIELDS = ['theme', 'scale', 'bankProfile', 'env', 'key', 'secret', 'user', 'nonce', 'fmode', 'last', 'acct', 'ccy', 'from', 'to'];
const cfgControl = (member) => byTest(`cfg-${member}`);
let appearanceBeforeDialog = null;

// The environment list offers the profile's sandbox and production URLs.
function fillEnvironments(profileId, chosen) {
  const p = bankProfile(profileId);
  const urls = p ? [['sandbox', p.sandbox_url], ['production', p.production_url]].filter(([, u]) => u) : [];
  const select = cfgControl('env');
  select.textContent = '';
  urls.forEach(([kind, url]) => select.add(new Option(`${kind === 'sandbox' ? 'Sandbox' : 'Production'} · ${url}`, url)));
  if (chosen && !urls.some(([, u]) => u === chosen)) select.add(new Option(chosen, chosen));
  select.value = chosen || (urls[0] ? urls[0][1] : '');
}

function openSettings() {
  const cfg = loadCfg();
  appearanceBeforeDialog = { theme: cfg.theme, scale: cfg.scale };
  CFG_FIELDS.filter((m) => m !== 'env').forEach((m) => { cfgControl(m).value = cfg[m] ?? ''; });
  fillEnvironments(cfg.bankProfile, cfg.env);
  openDialog($('settingsDialog'));
}

function revertAppearance() {
  if (appearanceBeforeDialog) applyAppearance(appearanceBeforeDialog.theme, appearanceBeforeDialog.scale);
  appearanceBeforeDialog = null;
}

function saveSettings() {
  const cfg = {};
  CFG_FIELDS.forEach((m) => { cfg[m] = String(cfgControl(m).value ?? '').trim(); });
  const merged = saveCfg(cfg);
  appearanceBeforeDialog = null;
  applyAppearance(merged.theme, merged.scale);
  // The payer's account is the user's to change: the profile only offers its
  // account where none is entered yet.
  const profile = bankProfile(merged.bankProfile);
  if (profile && profile.default_debtor_iban && !val('DbtrAccount')) setVal('DbtrAccount', profile.default_debtor_iban);
  closeDialog($('settingsDialog'));
  refreshCfgSummary();
  refreshBankChip();
  notice(`${tr('saved')}${tr('cfgTitle')}`);
  runProcessing();
}

function wireSettings() {
  $('settingsOpen').addEventListener('click', openSettings);
  $('settingsSave').addEventListener('click', saveSettings);
  $('settingsCancel').addEventListener('click', () => { revertAppearance(); closeDialog($('settingsDialog')); });
  $('settingsDialog').addEventListener('cancel', revertAppearance);
  ['theme', 'scale'].forEach((m) => cfgControl(m).addEventListener('change', () => applyAppearance(cfgControl('theme').value, cfgControl('scale').value)));
  cfgControl('bankProfile').addEventListener('change', (e) => fillEnvironments(e.target.value, ''));
}
