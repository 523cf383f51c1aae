// ---- The journal room: a full-screen overlay over the terminal --------------
const JOURNAL_TABS = ['all', 'receipts', 'revisions', 'fees'];
let journalTab = 'all';
let journalOpener = null;

// A count with its word: "1 payment", "5 payments"; Russian has three forms
// (1 платёж, 2 платежа, 5 платежей), Vovizazn one.
function countText(n, key) {
  const forms = tr(key).split('|');
  if (forms.length === 3) {
    const mod10 = n % 10; const mod100 = n % 100;
    const form = mod10 === 1 && mod100 !== 11 ? 0 : mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14) ? 1 : 2;
    return `${n} ${forms[form]}`;
  }
  return `${n} ${forms[n === 1 ? 0 : forms.length - 1]}`;
}

function matchesSearch(values, query) {
  return !query || values.some((v) => String(v).toLowerCase().includes(query));
}
const rowSearchValues = (r) => [r.id, r.docNo, r.e2e, r.debtor, r.debtorTin, r.creditor, r.creditorBic, r.amount, r.ccy, r.remittance, r.uetr];
const feeSearchValues = (f) => [f.id, f.msg_id, f.uetr, f.amount, f.ccy, f.description];

function journalLists() {
  const query = $('journalSearch').value.trim().toLowerCase();
  const rows = journalRows();
  const fees = journalFees();
  const shown = rows.filter((r) => matchesSearch(rowSearchValues(r), query));
  return {
    rows, fees,
    all: shown,
    receipts: shown.filter(isReceiptRow),
    revisions: shown.filter(isRevisionRow),
    fees_shown: fees.filter((f) => matchesSearch(feeSearchValues(f), query)),
  };
}

function renderJournalFigures(lists) {
  const figure = (name, text) => { byTest(`journal-kpi-${name}`).querySelector('.kpi-value').textContent = text; };
  figure('rows', countText(lists.rows.length, 'jWordPayments'));
  figure('receipts', countText(lists.rows.filter(isReceiptRow).length, 'jWordReceipts'));
  figure('revisions', countText(lists.rows.filter(isRevisionRow).length, 'jWordPayments'));
  figure('fees', feeTotalText(lists.fees));
  const counts = { all: lists.all.length, receipts: lists.receipts.length, revisions: lists.revisions.length, fees: lists.fees_shown.length };
  $$('#journalTabs .tab').forEach((t) => {
    const on = t.dataset.jtab === journalTab;
    if (on) t.dataset.active = 'true'; else delete t.dataset.active;
    t.setAttribute('aria-selected', String(on));
    t.tabIndex = on ? 0 : -1;
    t.querySelector('.pill').textContent = String(counts[t.dataset.jtab]);
  });
}

function paymentRowsTable(rows) {
  return html`<table class="journal-table">
    <thead><tr><th scope="col">${tr('jColPayment')}</th><th scope="col">${tr('jColDate')}</th><th scope="col">${tr('jColDebtor')}</th><th scope="col">${tr('jColCreditor')}</th>
      <th scope="col" class="num">${tr('jColAmount')}</th><th scope="col">${tr('jColFee')}</th><th scope="col">${tr('jColPurpose')}</th><th scope="col">${tr('jColStatus')}</th><th scope="col"><span class="sr-only">${tr('jReceipt')}</span></th></tr></thead>
    <tbody>${rows.map((r) => html`<tr data-test="journal-row" data-id="${r.id}" ${r.sample ? html`class="sample" data-sample="true"` : ''}>
      <td><b class="mono nowrap">${r.id}</b>${r.sample ? html`<span class="sample-mark" data-test="journal-sample">${tr('sampleRow')}</span>` : ''}<div class="sub mono">${r.e2e}</div></td>
      <td class="mono nowrap">${r.date}</td>
      <td>${r.debtor}<div class="sub mono">${r.debtorTin ? `${tr('jTin')} ${r.debtorTin}` : ''}</div></td>
      <td>${r.creditor}<div class="sub">${[r.creditorBic && html`<span class="mono">${r.creditorBic}</span>`, r.rail, r.batch && `${tr('jBatch')} ${r.batch}`].filter(Boolean).map((part, i) => html`${i ? ' · ' : ''}${part}`)}</div></td>
      <td class="num mono nowrap"><b>${groupedAmount(r.amount)}</b> ${r.ccy}</td>
      <td class="mono nowrap">${hasFee(r) ? html`${r.feeAmt} ${r.feeCcy}<div class="sub">${r.feeRef}</div>` : '—'}</td>
      <td class="remit">${r.remittance}${r.purpose ? html`<div class="sub mono">${r.purpose}</div>` : ''}</td>
      <td class="status ${isGoodRow(r) ? 'ok' : r.txSts === 'RJCT' || r.book === 'Rejected' ? 'bad' : 'mid'}" data-test="journal-status"><b class="mono">${r.txSts} · ${r.book}</b><div class="sub">${journalStatusText(r)}</div></td>
      <td><button type="button" class="btn small" data-test="journal-receipt" data-ref="${r.id}" aria-label="${tr('jReceipt')} ${r.id}"><span aria-hidden="true">🧾</span> ${tr('jReceipt')}</button></td>
    </tr>`)}</tbody></table>`;
}

function feeRowsTable(fees) {
  return html`<table class="journal-table">
    <thead><tr><th scope="col">${tr('jFeeNo')}</th><th scope="col">${tr('jFeeMsg')}</th><th scope="col">${tr('jFeePayment')}</th><th scope="col" class="num">${tr('jColAmount')}</th><th scope="col">${tr('jFeeDesc')}</th><th scope="col">${tr('jColDate')}</th></tr></thead>
    <tbody>${fees.map((f) => html`<tr data-test="journal-row" data-id="${f.id}">
      <td class="mono nowrap">${f.id}<div class="sub">${f.kind}</div></td>
      <td class="mono">${f.msg_id}</td>
      <td class="mono">${f.uetr}</td>
      <td class="num mono nowrap"><b>${f.amount}</b> ${f.ccy}</td>
      <td>${f.description}</td>
      <td class="mono nowrap">${f.received_at.slice(0, 19)}</td>
    </tr>`)}</tbody></table>`;
}

function renderJournal() {
  const lists = journalLists();
  renderJournalFigures(lists);
  const list = journalTab === 'fees' ? lists.fees_shown : lists[journalTab];
  const panel = $('journalPanel');
  panel.setAttribute('aria-labelledby', byTest(`journal-tab-${journalTab}`).id || '');
  if (!list.length) setHtml(panel, html`<p class="empty-note">${tr('jEmpty')}${$('journalSearch').value.trim() ? tr('jEmptyQuery') : ''}.</p>`);
  else setHtml(panel, journalTab === 'fees' ? feeRowsTable(list) : paymentRowsTable(list));
}

function openJournal() {
  journalOpener = document.activeElement;
  journalRows();
  const room = $('journal');
  if (!room.open) room.showModal();
  // The room covers the page; its notices show inside it.
  room.appendChild($('notices'));
  renderJournal();
  $('journalSearch').focus();
  syncJournal({ silent: true });
}

function closeJournal() {
  const room = $('journal');
  if (room.open) room.close();
}

function showJournalTab(name) {
  journalTab = JOURNAL_TABS.includes(name) ? name : 'all';
  renderJournal();
}

async function openReceiptFromJournal(ref) {
  journalOpener = $('receiptRef'); // focus lands on the receipt once the room closes
  closeJournal();
  $('receiptRef').value = ref;
  showTab('receipt');
  await pollOfficerPain002(ref);
}

async function syncJournalOnDemand() {
  const button = $('journalSync');
  button.disabled = true;
  button.setAttribute('aria-busy', 'true');
  try { await syncJournal({ silent: false }); } finally {
    button.disabled = false;
    button.removeAttribute('aria-busy');
  }
}

function wireJournal() {
  $$('#journalTabs .tab').forEach((t, i) => { t.id = `journalTab${i}`; });
  $('journalOpen').addEventListener('click', openJournal);
  $('journalClose').addEventListener('click', closeJournal);
  $('journal').addEventListener('close', () => {
    document.body.appendChild($('notices'));
    if (journalOpener && journalOpener.isConnected) journalOpener.focus();
  });
  $('journalSync').addEventListener('click', syncJournalOnDemand);
  $('journalExport').addEventListener('click', exportJournalCsv);
  $('journalSearch').addEventListener('input', renderJournal);
  $('journalTabs').addEventListener('click', (e) => {
    const tab = e.target.closest('.tab');
    if (tab) showJournalTab(tab.dataset.jtab);
  });
  $('journalTabs').addEventListener('keydown', (e) => {
    if (e.key !== 'ArrowRight' && e.key !== 'ArrowLeft') return;
    const at = JOURNAL_TABS.indexOf(journalTab);
    showJournalTab(JOURNAL_TABS[(at + (e.key === 'ArrowRight' ? 1 : JOURNAL_TABS.length - 1)) % JOURNAL_TABS.length]);
    byTest(`journal-tab-${journalTab}`).focus();
  });
  $('journalPanel').addEventListener('click', (e) => {
    const button = e.target.closest('[data-test="journal-receipt"]');
    if (button) openReceiptFromJournal(button.dataset.ref);
  });
  onJournalChange(() => { if ($('journal').open) renderJournal(); });
  onLanguageChange(() => { if ($('journal').open) renderJournal(); });
}
onStartup(wireJournal);
