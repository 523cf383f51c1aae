// ---- The printable payment order ---------------------------------------------
// An order that the checks did not pass is printed with a mark that says so
// and with the findings behind it, so that paper never looks like a clean
// order that it is not. The EPC payment QR is printed only for a EUR credit
// transfer that is ready.

// What the order must say about its state: null for a ready order.
function printReadiness(r) {
  const signal = resultSummary(r).signal || 'RED';
  const findings = sortedFindings(r);
  const of = (severity) => findings.filter((f) => f.severity === severity);
  if (signal === 'RED' || state.lastIsPreview) {
    return { kind: 'blocked', mark: 'poNotReady', heading: 'poBlockedBy', findings: of('BLOCK'), preview: state.lastIsPreview };
  }
  if (signal === 'YELLOW') return { kind: 'warned', mark: 'poWarned', heading: 'poWarnedBy', findings: of('WARN'), preview: false };
  return null;
}

function readinessBlock(ready) {
  if (!ready) return html``;
  return html`<section class="po-state" data-test="print-state" data-kind="${ready.kind}" role="note">
    <p class="po-state-mark">${tr(ready.mark)}</p>
    ${ready.preview ? html`<p>${tr('poPreview')}</p>` : ''}
    ${ready.findings.length ? html`<p class="po-state-head">${tr(ready.heading)}</p>
      <ul>${ready.findings.map((f) => html`<li data-test="print-finding">${findingTitle(f)}</li>`)}</ul>` : ''}
  </section>`;
}

// The QR picture, or why there is none.
function printQr(r, ready) {
  const ccy = (r.payment && r.payment.amount && r.payment.amount.currency) || val('Currency');
  const qr = r.qr_code_svg || r.qr_svg;
  const why = ccy !== 'EUR' ? 'qrOnlyEur' : ready && ready.kind === 'blocked' ? 'qrNotReady' : '';
  if (why) return { shown: false, picture: html`<div class="po-qr-empty po-qr-na" data-test="qr-not-available">${tr(why)}</div>` };
  if (!qr) return { shown: false, picture: html`<div class="po-qr-empty" aria-hidden="true"></div>` };
  return { shown: true, picture: svgImage(qr, 88, 'ISO / EPC Payment QR') };
}

function renderPrintOrder() {
  const r = state.last || {};
  const p = r.payment || {};
  const reg = p.registers || {};
  const agent = p.debtor_agent || {};
  const ready = state.last ? printReadiness(r) : null;
  const qr = printQr(r, ready);
  const amount = formAmountText() ? groupedAmount(formAmountText()) : val('Amount');
  const row = (label, ...values) => html`<tr><th scope="row">${label}</th><td>${values.filter((v) => v !== '' && v !== undefined).map((v, i) => html`${i ? html`<br>` : ''}${v}`)}</td></tr>`;
  // The intermediary as sent: routing may have added one the field leaves empty.
  const im = p.intermediary_agent && p.intermediary_agent.bic ? p.intermediary_agent : { bic: val('IntrmyBic'), name: val('IntrmyName') };
  const intermediary = im.bic ? `${im.bic.toUpperCase()} · ${im.name || ''}` : '';
  const order = $('printOrder');
  order.dataset.ready = ready ? ready.kind : 'ready';
  if (ready && ready.kind === 'blocked') order.dataset.watermark = tr('poNotReadyShort'); else delete order.dataset.watermark;
  setHtml(order, html`
    <header class="po-head">
      <div>
        <h2 class="po-title">${tr('pOrder')} № ${val('DocNo') || '—'} / ${val('E2E') || '—'}</h2>
        <div class="po-sub">ISO 20022 pain.001.001.09 · ${agent.name || 'JSC TBC Bank'}</div>
        <div class="po-date">${tr('pDate')}: <b>${val('ExecDate') || p.execution_date || ''}</b></div>
      </div>
      <figure class="po-qr">
        ${qr.picture}
        <figcaption>ISO / EPC Payment QR</figcaption>
      </figure>
    </header>
    ${readinessBlock(ready)}
    <table class="po-table">
      ${row(tr('pDebtor'), val('DbtrName'), (p.debtor && p.debtor.name_latin) || '', val('DbtrTIN') ? `${tr('tin')}: ${val('DbtrTIN')}` : '')}
      ${row(tr('pAmount'), html`<b class="po-amount">${amount || '—'} ${val('Currency')}</b>`, `${tr('pCharges')}: ${val('ChrgBr')}`)}
      ${row(tr('pAccount'), html`<span class="mono">${val('DbtrAccount')}</span>`, `${tr('pBank')} BIC: ${val('DbtrBic') || agent.bic || ''}`)}
      ${checked('TP') ? row(tr('pTP'), val('TPName'), val('TPCode')) : ''}
      ${row(tr('pCreditor'), val('CdtrName'), val('CdtrTIN') ? `${tr('tin')}: ${val('CdtrTIN')}` : '', html`<span class="mono">${val('CdtrAccount')}</span>`)}
      ${row(tr('pBank'), `BIC: ${val('CdtrBic')}`, val('CdtrBank'), `${tr('pPurpose')}: ${reg.purpose_code || val('Purpose')}`)}
      ${intermediary ? row(tr('pIntrmy'), intermediary) : ''}
      ${row(tr('pRemit'), reg.clean_remittance || val('Remittance'))}
      ${qr.shown && r.qr_payload ? row(tr('qrPayload'), html`<span class="mono po-payload">${r.qr_payload}</span>`) : ''}
    </table>
    <footer class="po-sign">
      <div><span class="po-line"></span>${tr('pSign')}</div>
      <div><span class="po-line"></span>${tr('pStamp')}</div>
    </footer>`);
}
