// ---- The batch import: every order of a multi-document accounting export ---
// The export goes to the terminal in one request, with a progress bar while it
// is sent and the answer read; the answer lists every document in file order
// with its light, and carries one pain.001 of the releasable orders.
const BATCH_TIMEOUT_MS = 180000;
// Rows are drawn a page at a time: a table of ten thousand rows takes the
// browser seconds to lay out.
const BATCH_PAGE_ROWS = 200;
const batch = { answer: null, byPosition: new Map(), shown: 0 };

// A 1C file of more than one document section, a Balance array or an object
// with a "payment_orders" array is a batch; anything else is one order.
function exportHoldsSeveralDocuments(text) {
  const t = text.trim();
  if (t.startsWith('[') || t.startsWith('{')) {
    try {
      const value = JSON.parse(t);
      return Array.isArray(value) || (isPlainObject(value) && Array.isArray(value.payment_orders));
    } catch (_) {
      return false;
    }
  }
  return (t.match(/^[ \t]*СекцияДокумент[ \t]*=/gm) || []).length > 1;
}

// fetch cannot report an upload's progress; XMLHttpRequest can. Settles like
// apiCall: {ok, status, data, error}, never throws.
function postWithProgress(url, body, onProgress) {
  return new Promise((resolve) => {
    const xhr = new XMLHttpRequest();
    const fail = (error) => resolve({ ok: false, status: xhr.status, data: null, error });
    xhr.open('POST', url);
    xhr.timeout = BATCH_TIMEOUT_MS;
    xhr.setRequestHeader('Content-Type', 'text/plain');
    xhr.upload.onprogress = (e) => onProgress(e.lengthComputable ? e.loaded / e.total / 2 : null);
    xhr.onprogress = (e) => onProgress(e.lengthComputable ? 0.5 + e.loaded / e.total / 2 : null);
    xhr.onerror = () => fail(tr('noAnswer'));
    xhr.ontimeout = () => fail(`no answer within ${BATCH_TIMEOUT_MS / 1000} s`);
    xhr.onload = () => {
      let data = null;
      try { data = JSON.parse(xhr.responseText); } catch (_) { data = null; }
      if (!isPlainObject(data)) { fail(`HTTP ${xhr.status}`); return; }
      const ok = xhr.status >= 200 && xhr.status < 300 && data.ok !== false;
      resolve({ ok, status: xhr.status, data, error: ok ? '' : (data.error || `HTTP ${xhr.status}`) });
    };
    xhr.send(body);
  });
}

function showBatchProgress(fraction) {
  const bar = $('importProgress');
  show(bar, true);
  if (fraction === null) {
    bar.removeAttribute('value');
    setDialogMessage($('importMsg'), `⏳ ${tr('batchWorking')}`);
    return;
  }
  bar.value = fraction;
  const step = fraction < 0.5 ? tr('batchSending') : tr('batchReading');
  setDialogMessage($('importMsg'), `⏳ ${step} ${Math.round(fraction * 100)}%`);
}

// The reason a document cannot go: its read error, or its first blocking
// finding.
function firstBlocking(doc) {
  if (doc.error) return { rule: '', text: doc.error };
  const findings = (doc.summary && doc.summary.findings) || [];
  const f = findings.find((x) => x.severity === 'BLOCK');
  return f ? { rule: f.rule_id || '', text: f.message || '' } : null;
}

function batchAmount(payment) {
  const amount = (payment && payment.amount) || {};
  if (amount.minor === undefined || amount.minor === null) return '';
  const ccy = amount.currency || '';
  return `${formatMinor(amount.minor, minorDigits(ccy))} ${ccy}`.trim();
}

function batchRow(doc) {
  const creditor = (doc.payment && doc.payment.creditor) || {};
  const blocking = firstBlocking(doc);
  const label = `${tr('batchLoad')} ${doc.position}`;
  return html`<tr data-test="import-batch-row" data-position="${doc.position}" data-signal="${doc.signal}">
    <td class="num">${doc.position}</td>
    <td class="mono">${doc.document_number || ''}</td>
    <td>${creditor.name || ''}<span class="rule">${creditor.account || ''}</span></td>
    <td class="num mono">${batchAmount(doc.payment)}</td>
    <td><span class="batch-light" data-signal="${doc.signal}"><span class="lamp" aria-hidden="true"></span>${tr(`s${doc.signal}`)}</span></td>
    <td class="finding-cell" data-test="import-batch-blocking">${blocking ? html`<span class="rule">${blocking.rule}</span>${blocking.text}` : ''}</td>
    <td><button type="button" class="btn small" data-batch-load="${doc.position}" data-test="import-batch-load" aria-label="${label}" ${doc.payment ? '' : 'disabled'}>${tr('batchLoadShort')}</button></td>
  </tr>`;
}

function renderBatch() {
  const answer = batch.answer;
  show($('importBatch'), Boolean(answer));
  $('importDialog').classList.toggle('wide', Boolean(answer));
  if (!answer) return;
  const c = answer.counts || {};
  $('importBatchCounts').textContent =
    `${c.documents ?? 0} ${tr('batchDocuments')} · ${tr('batchReady')} ${c.ready ?? 0} · ${tr('batchWarnings')} ${c.warnings ?? 0} · ${tr('batchBlocked')} ${c.blocked ?? 0}`;
  const documents = answer.documents || [];
  batch.shown = Math.min(documents.length, Math.max(batch.shown, BATCH_PAGE_ROWS));
  setHtml($('importBatchRows'), documents.slice(0, batch.shown).map(batchRow));
  refreshBatchMore();
  $('importBatchSave').disabled = !answer.pain001_xml;
  $('importBatchCopyHeld').disabled = !(answer.held || []).length;
}

function refreshBatchMore() {
  const left = ((batch.answer && batch.answer.documents) || []).length - batch.shown;
  show($('importBatchMore'), left > 0);
  $('importBatchMore').textContent = `${tr('batchMore')} (${left})`;
}

function showMoreBatchRows() {
  const documents = batch.answer.documents;
  const next = documents.slice(batch.shown, batch.shown + BATCH_PAGE_ROWS);
  $('importBatchRows').insertAdjacentHTML('beforeend', htmlValue(next.map(batchRow)));
  batch.shown += next.length;
  refreshBatchMore();
}

function setBatch(answer) {
  batch.answer = answer;
  batch.shown = 0;
  batch.byPosition = new Map((answer ? answer.documents || [] : []).map((d) => [String(d.position), d]));
  renderBatch();
}

// The bytes of a chosen file go as they are (the terminal reads Windows-1251
// itself) unless the user has edited the text since.
async function runBatchImport(text, fileBody) {
  setBatch(null);
  showBatchProgress(0);
  const res = await postWithProgress('/api/ge/1c-import-batch', fileBody || text, showBatchProgress);
  show($('importProgress'), false);
  if (!res.ok || !Array.isArray(res.data.documents)) {
    setDialogMessage($('importMsg'), shortError(res.error || tr('importError')), 'bad');
    return;
  }
  setDialogMessage($('importMsg'), '');
  setBatch(res.data);
  notice(`${tr('batchRead')} ${res.data.documents.length}`);
}

function loadBatchRow(position) {
  const doc = batch.byPosition.get(String(position));
  if (!doc || !isPlainObject(doc.payment)) return;
  applyReturnedPayment(doc.payment);
  closeDialog($('importDialog'));
  notice(`${tr('batchLoaded')} ${doc.document_number || doc.position}`);
}

async function saveBatchMessage() {
  const answer = batch.answer;
  if (!answer || !answer.pain001_xml) return;
  const name = `pain001_batch_${answer.message_id || 'export'}.xml`;
  const path = await saveToDownloads(name, answer.pain001_xml);
  if (path) { notice(`${tr('saved')}${path}`); return; }
  // The terminal's save route takes files of up to 4 MiB; a larger batch
  // goes through the browser's own downloads instead.
  downloadFile(name, answer.pain001_xml, 'application/xml');
  notice(tr('batchDownloaded'));
}

function heldListText(held) {
  const lines = held.map((h) => [h.position, h.document_number || '', h.end_to_end_id || '', h.rule_id || '', h.reason || ''].join('\t'));
  return [['position', 'document_number', 'end_to_end_id', 'rule_id', 'reason'].join('\t'), ...lines].join('\n');
}

async function copyHeldList() {
  const held = (batch.answer && batch.answer.held) || [];
  if (!held.length) return;
  const done = await copyText(heldListText(held));
  notice(done ? `${tr('copied')}: ${held.length}` : tr('copyFailed'), done ? '' : 'bad');
}

function wireBatchImport() {
  $('importBatchRows').addEventListener('click', (e) => {
    const button = e.target.closest('[data-batch-load]');
    if (button) loadBatchRow(button.dataset.batchLoad);
  });
  $('importBatchMore').addEventListener('click', showMoreBatchRows);
  $('importBatchSave').addEventListener('click', saveBatchMessage);
  $('importBatchCopyHeld').addEventListener('click', copyHeldList);
  onLanguageChange(renderBatch);
}
onStartup(wireBatchImport);
