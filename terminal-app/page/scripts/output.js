// ---- The output block: tabs, artifacts and their actions ---------------------
const TECH_TABS = ['pain001', 'bank', 'm2m', 'audit', 'matrix'];

// File name part from the end-to-end field: runs of other characters become "_".
function artifactStem() {
  return val('E2E').replace(/[^A-Za-z0-9_.-]+/g, '_') || 'payment';
}

function auditJson() {
  const r = state.last || {};
  return `${JSON.stringify({ payment: r.payment || null, summary: r.summary || null, m2m: r.m2m || null }, null, 2)}\n`;
}

// The artifact of each tab: {name, text, type}; the receipt tab adds its own.
const ARTIFACTS = {
  pain001: () => ({ name: `pain.001.001.09_${artifactStem()}.xml`, text: (state.last && state.last.pain001_xml) || '', type: 'application/xml' }),
  bank: () => ({ name: `TBC-ImportSinglePaymentOrders_${artifactStem()}.xml`, text: (state.last && state.last.tbc_soap) || '', type: 'application/xml' }),
  m2m: () => ({ name: `UBL-2.1-Invoice_${artifactStem()}.xml`, text: (state.last && state.last.ubl_invoice_xml) || '', type: 'application/xml' }),
  audit: () => ({ name: `georgian-core-audit_${artifactStem()}.json`, text: state.last ? auditJson() : '', type: 'application/json' }),
  matrix: () => ({ name: `georgian-core-audit_${artifactStem()}.json`, text: state.last ? auditJson() : '', type: 'application/json' }),
};
function currentArtifact() {
  const make = ARTIFACTS[state.tab];
  return make ? make() : null;
}

function setOutputOpen(open) {
  state.outputOpen = open;
  show($('output'), open);
  const toggle = $('outputToggle');
  toggle.setAttribute('aria-expanded', String(open));
  const label = toggle.querySelector('[data-i18n]');
  label.dataset.i18n = open ? 'hideDocsBlock' : 'openDocsBlock';
  label.textContent = tr(label.dataset.i18n);
  if (state.last) renderFindings(state.last); else show($('findingsCard'), open || state.itMode);
}

// Choosing a tab opens the block unless told otherwise.
function showTab(name, { open = true } = {}) {
  if (TECH_TABS.includes(name) && !state.itMode) name = 'print';
  state.tab = name;
  $$('#outputTabs .tab').forEach((t) => {
    const on = t.dataset.tab === name;
    if (on) t.dataset.active = 'true'; else delete t.dataset.active;
    t.setAttribute('aria-selected', String(on));
    t.tabIndex = on ? 0 : -1;
  });
  $$('.panes > .pane').forEach((p) => show(p, p.id === `pane-${name}`));
  if (open && !state.outputOpen) setOutputOpen(true);
  refreshOutputActions();
}

function refreshOutputActions() {
  const onPrint = state.tab === 'print';
  show($('actPrint'), onPrint || (state.tab === 'receipt' && !!state.receipt));
  const artifact = onPrint ? null : currentArtifact();
  ['actCopy', 'actDownload', 'actSave'].forEach((id) => show($(id), !!artifact));
  $('artifactName').textContent = artifact ? artifact.name : '';
  ['actCopy', 'actDownload', 'actSave'].forEach((id) => { $(id).disabled = !(artifact && artifact.text); });
  show($('saveAll'), state.itMode);
}

function renderOutputs() {
  const r = state.last || {};
  $('xmlPain001').textContent = r.pain001_xml || '';
  $('xmlSoap').textContent = r.tbc_soap || '';
  $('xmlUbl').textContent = r.ubl_invoice_xml || '';
  renderPrintOrder();
  renderM2M();
  renderAudit();
  renderMatrix();
  refreshOutputActions();
}

async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch (_) {
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    let done = false;
    try { done = document.execCommand('copy'); } catch (_) { done = false; }
    area.remove();
    return done;
  }
}

function downloadFile(name, text, type = 'text/plain') {
  const url = URL.createObjectURL(new Blob([text], { type: `${type};charset=utf-8` }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// Files saved this session, by name: what the page may say exists.
const savedFiles = new Map();
const savedListeners = [];
function onFileSaved(fn) { savedListeners.push(fn); }
function savedFilePath(name) { return savedFiles.get(name) || ''; }

// Saves into the user's Downloads folder through the terminal.
async function saveToDownloads(name, text) {
  const res = await apiPost('/api/ge/tbc/save-file', { filename: name, content: text });
  const path = res.ok ? res.data.path || name : null;
  if (path) {
    savedFiles.set(name, path);
    savedListeners.forEach((fn) => fn(name));
  }
  return path;
}

async function saveArtifact() {
  const artifact = currentArtifact();
  if (!artifact || !artifact.text) return;
  const path = await saveToDownloads(artifact.name, artifact.text);
  notice(path ? `${tr('saved')}${path}` : tr('noSave'), path ? '' : 'bad');
}

async function saveClientXmls() {
  const files = ['pain001', 'bank', 'm2m'].map((tab) => ARTIFACTS[tab]()).filter((a) => a.text);
  const paths = await Promise.all(files.map((a) => saveToDownloads(a.name, a.text)));
  const saved = paths.filter(Boolean).length;
  if (files.length === 3 && saved === 3) notice(`${tr('saved')}3 XML`);
  else notice(`${tr('noSave')} (${saved}/3)`, 'bad');
}

function printView(kind) {
  document.body.classList.add(kind === 'receipt' ? 'print-receipt' : 'print-order');
  window.print();
}
window.addEventListener('afterprint', () => document.body.classList.remove('print-receipt', 'print-order'));

function wireOutput() {
  $('outputToggle').addEventListener('click', () => setOutputOpen(!state.outputOpen));
  $('outputTabs').addEventListener('click', (e) => {
    const tab = e.target.closest('.tab');
    if (tab) showTab(tab.dataset.tab);
  });
  // Arrow keys move between the visible tabs, as in any tab list.
  $('outputTabs').addEventListener('keydown', (e) => {
    if (e.key !== 'ArrowRight' && e.key !== 'ArrowLeft') return;
    const tabs = $$('#outputTabs .tab').filter((t) => t.offsetParent !== null);
    const at = tabs.findIndex((t) => t.dataset.tab === state.tab);
    const next = tabs[(at + (e.key === 'ArrowRight' ? 1 : tabs.length - 1)) % tabs.length];
    showTab(next.dataset.tab);
    next.focus();
  });
  $('actPrint').addEventListener('click', () => printView(state.tab === 'receipt' ? 'receipt' : 'order'));
  $('actCopy').addEventListener('click', async () => {
    const a = currentArtifact();
    if (a && a.text) notice(await copyText(a.text) ? `${tr('copied')}: ${a.name}` : tr('noSave'));
  });
  $('actDownload').addEventListener('click', () => {
    const a = currentArtifact();
    if (a && a.text) downloadFile(a.name, a.text, a.type);
  });
  $('actSave').addEventListener('click', saveArtifact);
  $('saveAll').addEventListener('click', saveClientXmls);
}
