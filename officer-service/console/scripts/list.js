// ---- The payments list: books, search, pages, selection ---------------------
const BOOKS = ['', 'Ready', 'Hold', 'Sent', 'Done', 'Rejected'];
const PAGE_SIZE = 50;
const list = { book: '', search: '', offset: 0, rows: [], counts: {}, selected: -1 };

function amountText(amount) {
  const a = amount || {};
  return `${a.Decimal || (Number(a.Minor || 0) / 100).toFixed(2)} ${a.CCY || ''}`.trim();
}

function renderBooks() {
  setHtml($('books'), BOOKS.map((b) => html`<button type="button" role="tab" data-book="${b}"
    aria-selected="${String(list.book === b)}" data-test="book-${b || 'all'}">${tr(b || 'all')}
    (${b ? (list.counts[b] || 0) : (list.counts.total || 0)})</button>`));
}

function renderRows() {
  if (!list.rows.length) {
    setHtml($('rows'), html`<tr><td colspan="6">${tr('empty')}</td></tr>`);
  } else {
    setHtml($('rows'), list.rows.map((p, i) => html`<tr tabindex="${i === Math.max(list.selected, 0) ? 0 : -1}"
      data-index="${i}" aria-selected="${String(i === list.selected)}" data-test="row">
      <td>${p.ID}</td><td>${String(p.CreatedAt || '').slice(0, 10)}</td>
      <td>${(p.Debtor || {}).Name}</td><td>${(p.Creditor || {}).Name}</td>
      <td class="num">${amountText(p.Amount)}</td><td class="book book-${p.Book}">${tr(p.Book)}</td></tr>`));
  }
  $('pageInfo').textContent = tr('page', { from: list.offset + 1, to: list.offset + list.rows.length });
  $('prevPage').disabled = list.offset === 0;
  $('nextPage').disabled = list.rows.length < PAGE_SIZE;
}

async function loadList() {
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
  list.selected = Math.min(list.selected, list.rows.length - 1);
  renderBooks();
  renderRows();
}

function selectRow(index, focus) {
  if (index < 0 || index >= list.rows.length) return;
  list.selected = index;
  renderRows();
  const row = $$('#rows tr')[index];
  if (focus && row) row.focus();
  showPayment(list.rows[index].ID);
}

function wireList() {
  $('books').addEventListener('click', (e) => {
    const b = e.target.closest('button[data-book]');
    if (!b) return;
    list.book = b.dataset.book;
    list.offset = 0;
    list.selected = -1;
    loadList();
  });
  let typing = null;
  $('search').addEventListener('input', () => {
    clearTimeout(typing);
    typing = setTimeout(() => { list.search = $('search').value.trim(); list.offset = 0; list.selected = -1; loadList(); }, 250);
  });
  $('rows').addEventListener('click', (e) => {
    const row = e.target.closest('tr[data-index]');
    if (row) selectRow(Number(row.dataset.index), true);
  });
  $('rows').addEventListener('keydown', (e) => {
    const row = e.target.closest('tr[data-index]');
    if (!row) return;
    const i = Number(row.dataset.index);
    if (e.key === 'ArrowDown') { e.preventDefault(); selectRow(i + 1, true); }
    if (e.key === 'ArrowUp') { e.preventDefault(); selectRow(i - 1, true); }
    if (e.key === 'Enter') { e.preventDefault(); selectRow(i, true); }
  });
  $('prevPage').addEventListener('click', () => { list.offset = Math.max(0, list.offset - PAGE_SIZE); list.selected = -1; loadList(); });
  $('nextPage').addEventListener('click', () => { list.offset += PAGE_SIZE; list.selected = -1; loadList(); });
  onLanguageChange(() => { renderBooks(); renderRows(); });
}
