// ---- The receipt tab: status badge, printable receipt, raw pain.002 ---------
// What the receipt says under its status line, by variant.
const RECEIPT_TEXTS = {
  released: 'rcptReleasedText', settled: 'rcptSettledText', awaiting: 'rcptAwaitingText',
  accepted: 'rcptAcceptedText', review: 'rcptReviewText', rejected: 'rcptRejectedText',
};
// The badge and pill classes of a tone.
const TONE_CLASS = { ok: 'ok', wait: 'mid', bad: 'bad' };

// Artifact of the receipt tab: the report XML, once there is one.
const receiptFileName = (f) => `pain.002.001.10_${f.ref.replace(/[^A-Za-z0-9_.-]+/g, '_') || artifactStem()}.xml`;
ARTIFACTS.receipt = () => {
  if (!state.receiptXml) return null;
  return { name: receiptFileName(receiptFacts(state.receipt)), text: state.receiptXml, type: 'application/xml' };
};

function joinAddress(a, defaultCountry = '') {
  return [a.street, a.building, a.post, a.town, a.country || defaultCountry].filter(Boolean).join(', ');
}
const hasAddress = (a) => Object.values(a).some(Boolean);

// The payer's bank: the record's debtor agent, else the processed
// payment's, else what the form shows; never another bank's.
function receiptDebtorAgent(f) {
  const agent = (state.last && state.last.payment && state.last.payment.debtor_agent) || {};
  return { bic: f.debtorBic || agent.bic || val('DbtrBic'), name: f.debtorBank || (f.debtorBic ? '' : agent.name) || '' };
}

// The parties as printed: the record first, the form second.
function receiptParties(f) {
  const formDebtor = { street: val('DbtrStreet'), building: val('DbtrBuilding'), post: val('DbtrPost'), town: val('DbtrCity'), country: val('DbtrCountry') };
  const formCreditor = { street: val('CdtrStreet'), building: val('CdtrBuilding'), post: val('CdtrPost'), town: val('CdtrCity'), country: val('CdtrCountry') };
  return {
    payer: {
      name: f.debtor.name || val('DbtrName'), id: f.debtor.id || val('DbtrTIN'), account: f.debtor.account || val('DbtrAccount'),
      bank: receiptDebtorAgent(f).bic,
      address: joinAddress(hasAddress(f.debtor.address) ? f.debtor.address : formDebtor, 'GE'),
    },
    payee: {
      name: f.creditor.name || val('CdtrName'), id: f.creditor.id || val('CdtrTIN'), account: f.creditor.account || val('CdtrAccount'),
      bank: f.creditorBic || val('CdtrBic'),
      address: joinAddress(hasAddress(f.creditor.address) ? f.creditor.address : formCreditor),
    },
    onBehalf: f.ultimateName || f.ultimateId
      ? [f.ultimateName, f.ultimateId].filter(Boolean).join(' · ')
      : (checked('TP') ? [val('TPName'), val('TPCode')].filter(Boolean).join(' · ') : ''),
  };
}

function receiptAmount(f) {
  const amount = hundredthsText(f.minor);
  if (amount) return `${groupedAmount(amount)} ${f.ccy}`.trim();
  return formAmountText() ? `${groupedAmount(formAmountText())} ${val('Currency')}` : '—';
}

function receiptTimestamp(f) {
  if (f.x.CreDtTm) return f.x.CreDtTm.replace('T', ' ').replace('+00:00', ' UTC');
  const d = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${todayISO()} ${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}

function renderReceiptBadge(f, view) {
  const badge = $('receiptStatus');
  badge.dataset.status = f.status;
  badge.dataset.tone = view.tone;
  badge.className = `status-badge ${TONE_CLASS[view.tone]}`;
  const note = f.released && view.tone === 'ok' ? `${tr('rcptReleasedBadge')}${f.uetr || f.x.OrgnlUETR}` : view.text;
  setHtml(badge, html`<b class="mono">${f.ref || '—'}</b> <span class="status-code">${f.status}</span> <span class="status-note">${note}</span>`);
  show(badge, true);
  const pill = $('receiptPill');
  pill.textContent = f.status;
  pill.className = `pill status-pill ${TONE_CLASS[view.tone]}`;
  show(pill, true);
}

// The receipt's own file, named once it exists: after it was saved.
function receiptArchiveLine(f) {
  const path = savedFilePath(receiptFileName(f));
  return path ? html`<div class="rc-archive" data-test="receipt-archive">${tr('rcptArchive')}: <span class="mono">${path}</span></div>` : html`<div></div>`;
}

function renderReceiptDocument(f, view) {
  const variant = view.variant;
  const title = variant === 'rejected' ? tr('stRejected') : view.text;
  const description = variant === 'rejected'
    ? ([view.reason, view.note].filter(Boolean).join(' - ') || tr(RECEIPT_TEXTS.rejected))
    : tr(RECEIPT_TEXTS[variant]);
  const bankNote = variant === 'rejected' || f.status === 'ACSP' ? '' : (f.x.AddtlInf || f.reasonName || f.note);
  const agent = receiptDebtorAgent(f);
  const parties = receiptParties(f);
  const reg = (state.last && state.last.payment && state.last.payment.registers) || {};
  const formPurpose = val('Purpose') === 'AUTO' ? '' : val('Purpose');
  const purpose = f.purpose || reg.purpose_code || formPurpose;
  const category = f.category || reg.category_purpose || (val('CategoryPurpose') === 'AUTO' ? '' : val('CategoryPurpose'));
  const stamp = receiptTimestamp(f);
  const ref = f.ref || '—';
  const row = (label, ...values) => html`<tr><th scope="row">${label}</th><td>${values.filter(Boolean).map((v, i) => html`${i ? html`<br>` : ''}${v}`)}</td></tr>`;
  setHtml($('receiptView'), html`
    <article class="receipt" data-test="receipt" aria-labelledby="receiptTitle">
      <header class="rc-head">
        <div>
          <h2 class="rc-title" id="receiptTitle">${tr('rcptTitle')}</h2>
          <div class="rc-sub">ISO 20022 · pain.002.001.10</div>
          <dl class="rc-ids">
            <dt>${tr('rcptNo')}</dt><dd class="mono">${f.x.MsgId || `${ref}-002`}</dd>
            <dt>${tr('rcptBankRef')}</dt><dd class="mono">${ref}</dd>
            <dt>${tr('rcptIssued')}</dt><dd class="mono">${stamp}</dd>
          </dl>
        </div>
        <div class="rc-bank" data-test="receipt-bank">
          <b>${agent.name ? `${agent.name.toUpperCase()} / ` : ''}VEL-TIRA DADURUZ URUV</b>
          ${agent.bic ? html`<div class="mono">BIC: ${agent.bic}</div>` : ''}
          <div>${tr('rcptReportType')}: CstmrPmtStsRpt · pain.002.001.10</div>
        </div>
      </header>
      <section class="rc-box" data-test="receipt-box" data-variant="${variant}" data-tone="${view.tone}">
        <div class="rc-box-title"><span class="mono">${f.status}</span> · ${title}</div>
        <div class="rc-box-text">${description}</div>
        ${bankNote && bankNote !== description ? html`<div class="rc-box-note">${tr('rcptNote')}: ${bankNote}</div>` : ''}
      </section>
      <table class="rc-table">
        ${row(tr('rcptE2E'), html`<span class="mono">${f.x.OrgnlEndToEndId || f.e2e || val('E2E') || '—'}</span>`,
          `${tr('rcptOrigMsg')}: ${f.x.OrgnlMsgId || f.msgId || (state.last && state.last.payment && state.last.payment.message_id) || '—'}`)}
        ${row('UETR', f.uetr || f.x.OrgnlUETR ? html`<span class="mono">${f.uetr || f.x.OrgnlUETR}</span>` : tr('rcptUetrPending'))}
        ${row(tr('pAmount'), html`<b class="rc-amount">${receiptAmount(f)}</b>`)}
        ${row(tr('pDebtor'), parties.payer.name, parties.payer.id && `${tr('tin')}: ${parties.payer.id}`,
          parties.payer.account && html`<span class="mono">${parties.payer.account}</span>`, parties.payer.bank && `${tr('pBank')}: ${parties.payer.bank}`, parties.payer.address)}
        ${parties.onBehalf ? row(tr('pTP'), parties.onBehalf) : ''}
        ${row(tr('pCreditor'), parties.payee.name, parties.payee.id && `${tr('cdtrTin')}: ${parties.payee.id}`,
          parties.payee.account && html`<span class="mono">${parties.payee.account}</span>`, parties.payee.bank && `${tr('pBank')} BIC: ${parties.payee.bank}`, parties.payee.address)}
        ${row(tr('rcptPurpose'), [purpose, category].filter(Boolean).join(' / ') || '—')}
        ${row(tr('pRemit'), f.remittance || reg.clean_remittance || val('Remittance') || '—')}
      </table>
      <footer class="rc-foot">
        ${receiptArchiveLine(f)}
        <div class="rc-stamp" data-test="receipt-stamp" data-variant="${variant}" data-tone="${view.tone}">
          <b>${title}</b>
          <span class="mono">Ref: ${ref}</span>
          <span class="mono">${stamp.slice(0, 10)}</span>
        </div>
      </footer>
    </article>`);
}

function renderReceiptXml() {
  const toggle = $('receiptXmlToggle');
  const pane = $('receiptXml');
  pane.textContent = state.receiptXml;
  show(toggle, !!state.receiptXml);
  if (!state.receiptXml) show(pane, false);
  const open = !pane.hidden;
  toggle.setAttribute('aria-expanded', String(open));
  toggle.querySelector('[data-i18n]').dataset.i18n = open ? 'hideXml' : 'showXml';
  toggle.querySelector('[data-i18n]').textContent = tr(open ? 'hideXml' : 'showXml');
}

// Shows a receipt record; remembered until the next one.
function renderOfficerPain002(record) {
  const facts = receiptFacts(record);
  state.receipt = facts.record;
  state.receiptXml = facts.xml;
  if (facts.ref) $('receiptRef').value = facts.ref;
  const view = receiptStatusView(facts);
  renderReceiptBadge(facts, view);
  renderReceiptDocument(facts, view);
  renderReceiptXml();
  refreshOutputActions();
  return facts;
}

function wireReceiptView() {
  $('receiptXmlToggle').addEventListener('click', () => {
    show($('receiptXml'), $('receiptXml').hidden);
    renderReceiptXml();
  });
  onLanguageChange(() => { if (state.receipt) renderOfficerPain002(state.receipt); });
  onFileSaved(() => { if (state.receipt) renderReceiptDocument(receiptFacts(state.receipt), receiptStatusView(state.receipt)); });
}
onStartup(wireReceiptView);
