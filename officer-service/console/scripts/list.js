// ---- The payments list: books, search, pages, selection, refreshing ---------
const BOOKS = ['', 'Ready', 'Hold', 'Sent', 'Done', 'Rejected'];
const PAGE_SIZE = 50;
const REFRESH_MS = 5000;
// The selection is a payment, not a row: it stays on the same payment when
// the list refreshes or the payment moves.
const list = {
  book: '', search: '', offset: 0, rows: [], counts: {}, selectedId: '', seen: '', loading: null, again: false, updatedAt: null,
  onlyListed: false,  // the next reading lets go of a selection it does not list
  timer: 0,
};

function renderBooks() {
  const focused = document.activeElement?.closest?.('#books [data-book]')?.dataset.book;
  setHtml($('books'), BOOKS.map((b) => html`<button type="button" role="tab" data-book="${b}"
    aria-selected="${String(list.book === b)}" data-test="book-${b || 'all'}">${tr(b || 'all')}
    (${b ? (list.counts[b] || 0) : (list.counts.total || 0)})</button>`));
  if (focused !== undefined) $$('#books [data-book]').find((el) => el.dataset.book === focused)?.focus();
}

function selectedIndex() { return list.rows.findIndex((p) => p.ID === list.selectedId); }

function renderRows() {
  const focusedId = document.activeElement?.closest?.('#rows tr[data-id]')?.dataset.id;
  const selected = selectedIndex();
  if (!list.rows.length) {
    const text = list.search ? tr('emptySearch', { q: list.search }) : tr('empty');
    setHtml($('rows'), html`<tr class="empty"><td colspan="6" data-test="empty">${text}</td></tr>`);
  } else {
    setHtml($('rows'), list.rows.map((p, i) => html`<tr tabindex="${i === Math.max(selected, 0) ? 0 : -1}"
      data-index="${i}" data-id="${p.ID}" aria-selected="${String(i === selected)}" data-test="row">
      <td class="ref" title="${String(p.CreatedAt || '').slice(0, 10)}">${p.ID}</td><td class="date">${String(p.CreatedAt || '').slice(0, 10)}</td>
      <td class="name">${(p.Debtor || {}).Name}</td><td class="name">${(p.Creditor || {}).Name}</td>
      <td class="num">${amountText(p.Amount)}</td><td class="book book-${p.Book}">${tr(p.Book)}</td></tr>`));
  }
  $('pageInfo').textContent = list.rows.length
    ? tr('page', { from: list.offset + 1, to: list.offset + list.rows.length }) : (list.offset ? tr('pageEmpty') : '');
  $('prevPage').disabled = list.offset === 0;
  $('nextPage').disabled = list.rows.length < PAGE_SIZE;
  if (focusedId) $$('#rows tr[data-id]').find((r) => r.dataset.id === focusedId)?.focus({ preventScroll: true });
}

function renderUpdated() {
  const t = list.updatedAt;
  $('updated').textContent = t ? tr('updated', { time: clockText(t) }) : '';
}

// Reads the page of the list again; the rows are redrawn only when they
// changed, so focus, scroll and selection stay as they are.
function loadList() {
  if (list.loading) {
    list.again = true;  // asked for with other settings, maybe: read once more after this one
    return list.loading;
  }
  $('refresh').dataset.loading = 'true';
  $('listBox').setAttribute('aria-busy', 'true');
  list.loading = (async () => {
    const onlyListed = list.onlyListed;
    list.onlyListed = false;
    const q = new URLSearchParams({ limit: PAGE_SIZE, offset: list.offset });
    if (list.book) q.set('book', list.book);
    if (list.search) q.set('q', list.search);
    const [rows, summary] = await Promise.all([apiGet(`/api/payments?${q}`), apiGet('/api/summary')]);
    if (!rows.ok || !Array.isArray(rows.data)) {
      notice(tr('unreachable', { error: rows.error }), 'bad');
      return;
    }
    if (summary.ok) list.counts = summary.data.counts || {};
    list.rows = rows.data;
    list.updatedAt = new Date();
    const seen = JSON.stringify([list.book, list.search, list.offset, list.counts, list.rows]);
    if (seen !== list.seen) {
      list.seen = seen;
      renderBooks();
      renderRows();
      const current = list.rows.find((p) => p.ID === detail.id);
      if (current && detail.receipt && current.UpdatedAt !== detail.receipt.UpdatedAt) showPayment(detail.id);
    }
    renderUpdated();
    if (onlyListed && list.selectedId && !list.rows.some((p) => p.ID === list.selectedId)) select('');
  })().finally(() => {
    list.loading = null;
    scheduleRefresh();
    delete $('refresh').dataset.loading;
    $('listBox').removeAttribute('aria-busy');
    if (list.again) {
      list.again = false;
      loadList();
    }
  });
  return list.loading;
}

// A new filter, search or page: the selection stays only on a payment the
// new list shows.
function reloadFrom(offset) {
  list.offset = offset;
  list.onlyListed = true;
  loadList();
}

function select(id, focus) {
  list.selectedId = id;
  renderRows();
  const row = $$('#rows tr[data-id]').find((r) => r.dataset.id === id);
  if (focus && row) row.focus();
  showPayment(id);
}

function selectAt(index, focus) {
  if (index >= 0 && index < list.rows.length) select(list.rows[index].ID, focus);
}

// Every few seconds while the tab is in view, and never under an open
// dialog: each reading schedules the next one.
function scheduleRefresh() {
  clearTimeout(list.timer);
  list.timer = setTimeout(autoRefresh, REFRESH_MS);
}

function autoRefresh() {
  if (document.visibilityState === 'visible' && !$('confirm').open && !$('paymentsView').hidden) loadList();
  else scheduleRefresh();
}

function wireList() {
  $('books').addEventListener('click', (e) => {
    const b = e.target.closest('button[data-book]');
    if (!b) return;
    list.book = b.dataset.book;
    reloadFrom(0);
  });
  let typing = null;
  $('search').addEventListener('input', () => {
    clearTimeout(typing);
    typing = setTimeout(() => { list.search = $('search').value.trim(); reloadFrom(0); }, 250);
  });
  $('refresh').addEventListener('click', () => loadList());
  $('rows').addEventListener('click', (e) => {
    const row = e.target.closest('tr[data-id]');
    if (row) select(row.dataset.id, true);
  });
  $('rows').addEventListener('keydown', (e) => {
    const row = e.target.closest('tr[data-id]');
    if (!row) return;
    const i = Number(row.dataset.index);
    if (e.key === 'ArrowDown') { e.preventDefault(); selectAt(i + 1, true); }
    if (e.key === 'ArrowUp') { e.preventDefault(); selectAt(i - 1, true); }
    if (e.key === 'Enter') { e.preventDefault(); selectAt(i, true); }
  });
  $('prevPage').addEventListener('click', () => reloadFrom(Math.max(0, list.offset - PAGE_SIZE)));
  $('nextPage').addEventListener('click', () => reloadFrom(list.offset + PAGE_SIZE));
  document.addEventListener('visibilitychange', () => {
    const due = list.updatedAt && Date.now() - list.updatedAt.getTime() >= REFRESH_MS;
    if (due) autoRefresh();
  });
  onLanguageChange(() => { renderBooks(); renderRows(); renderUpdated(); });
}
