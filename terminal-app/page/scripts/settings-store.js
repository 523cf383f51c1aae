// ---- Settings: defaults, browser storage rules and appearance ---------------
const CFG_KEY = 'vel.ge.cfg';
// Members that never reach storage: they live in this page's memory only.
const CFG_MEMORY_ONLY = ['secret', 'nonce'];
// Credentials that older pages stored; wiped once from a stored object.
const CFG_WIPED_ONCE = ['key', 'secret', 'user', 'nonce', 'acct'];
const CFG_MARKER = '_sanitized_v2';
const cfgMemory = { secret: '', nonce: '' };

function bankProfiles() { return (state.ref && state.ref.bank_profiles) || []; }
function bankProfile(id) { return bankProfiles().find((p) => p.profile_id === id) || null; }

function cfgDefaults() {
  const tbc = bankProfile('TBC_BANK');
  return {
    theme: 'slate', scale: '100', bankProfile: 'TBC_BANK', env: tbc ? tbc.sandbox_url : '',
    key: '', secret: '', user: '', nonce: '', fmode: 'ts', last: '2026-06-01T00:00:00.000',
    acct: '', ccy: 'GEL', from: '2026-06-01', to: '2026-06-30',
  };
}

function readStoredCfg() {
  let raw = null;
  try { raw = localStorage.getItem(CFG_KEY); } catch (_) { return null; }
  if (raw === null) return null;
  try {
    const parsed = JSON.parse(raw);
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? parsed : null;
  } catch (_) {
    return null;
  }
}

function writeStoredCfg(obj) {
  const stored = { ...obj, [CFG_MARKER]: true };
  CFG_MEMORY_ONLY.forEach((k) => delete stored[k]);
  try { localStorage.setItem(CFG_KEY, JSON.stringify(stored)); } catch (_) { /* storage full or blocked */ }
}

// The merged settings: stored members over the defaults, the memory-only
// members from this page's memory.
function loadCfg() {
  const stored = readStoredCfg();
  if (stored && stored[CFG_MARKER] !== true) {
    CFG_WIPED_ONCE.forEach((k) => { stored[k] = ''; });
    writeStoredCfg(stored);
  }
  const merged = { ...cfgDefaults(), ...(stored || {}) };
  delete merged[CFG_MARKER];
  CFG_MEMORY_ONLY.forEach((k) => { merged[k] = cfgMemory[k]; });
  merged.ccy = String(merged.ccy || '').toUpperCase();
  state.cfg = merged;
  return merged;
}

function saveCfg(cfg) {
  CFG_MEMORY_ONLY.forEach((k) => { cfgMemory[k] = cfg[k] || ''; });
  const toStore = { ...cfg, ccy: String(cfg.ccy || '').toUpperCase() };
  writeStoredCfg(toStore);
  return loadCfg();
}

function applyAppearance(theme, scale) {
  if (!theme || theme === 'slate') delete document.documentElement.dataset.theme;
  else document.documentElement.dataset.theme = theme;
  document.body.style.zoom = String((Number(scale) || 100) / 100);
}

function isSandboxUrl(url) { return /test-|sandbox/i.test(url || ''); }

function refreshBankChip() {
  const cfg = state.cfg || loadCfg();
  const p = bankProfile(cfg.bankProfile);
  const name = p ? (p.bank_name_ka || p.bank_name_en) : 'TBC Bank';
  const bic = p ? p.bank_bic : 'TBCBGE22';
  $('bankChip').textContent = `🏦 Bank: ${name} (${bic})`;
}

function refreshCfgSummary() {
  const cfg = state.cfg || loadCfg();
  const el = $('cfgSummary');
  if (el) el.textContent = `${isSandboxUrl(cfg.env) ? 'Sandbox' : 'Production'} · ${cfg.env || '—'}`;
}
