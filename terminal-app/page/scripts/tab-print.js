// ---- The printable payment order ---------------------------------------------
function renderPrintOrder() {
  const r = state.last || {};
  const p = r.payment || {};
  const reg = p.registers || {};
  const agent = p.debtor_agent || {};
  const qr = r.qr_code_svg || r.qr_svg;
  const amount = val('Amount');
  const row = (label, ...values) => html`<tr><th scope="row">${label}</th><td>${values.filter((v) => v !== '' && v !== undefined).map((v, i) => html`${i ? html`<br>` : ''}${v}`)}</td></tr>`;
  const intermediary = val('IntrmyBic') ? `${val('IntrmyBic').toUpperCase()} · ${val('IntrmyName')}` : '';
  setHtml($('printOrder'), html`
    <header class="po-head">
      <div>
        <h2 class="po-title">${tr('pOrder')} № ${val('DocNo') || '—'} / ${val('E2E') || '—'}</h2>
        <div class="po-sub">ISO 20022 pain.001.001.09 · ${agent.name || 'JSC TBC Bank'}</div>
        <div class="po-date">${tr('pDate')}: <b>${val('ExecDate') || p.execution_date || ''}</b></div>
      </div>
      <figure class="po-qr">
        ${qr ? svgImage(qr, 88, 'ISO / EPC Payment QR') : html`<div class="po-qr-empty" aria-hidden="true"></div>`}
        <figcaption>ISO / EPC Payment QR</figcaption>
      </figure>
    </header>
    <table class="po-table">
      ${row(tr('pDebtor'), val('DbtrName'), (p.debtor && p.debtor.name_latin) || '', val('DbtrTIN') ? `${tr('tin')}: ${val('DbtrTIN')}` : '')}
      ${row(tr('pAmount'), html`<b class="po-amount">${amount ? groupedAmount(amount) : '—'} ${val('Currency')}</b>`, `${tr('pCharges')}: ${val('ChrgBr')}`)}
      ${row(tr('pAccount'), html`<span class="mono">${val('DbtrAccount')}</span>`, `${tr('pBank')} BIC: ${val('DbtrBic') || agent.bic || ''}`)}
      ${checked('TP') ? row(tr('pTP'), val('TPName'), val('TPCode')) : ''}
      ${row(tr('pCreditor'), val('CdtrName'), val('CdtrTIN') ? `${tr('tin')}: ${val('CdtrTIN')}` : '', html`<span class="mono">${val('CdtrAccount')}</span>`)}
      ${row(tr('pBank'), `BIC: ${val('CdtrBic')}`, val('CdtrBank'), `${tr('pPurpose')}: ${reg.purpose_code || val('Purpose')}`)}
      ${intermediary ? row(tr('pIntrmy'), intermediary) : ''}
      ${row(tr('pRemit'), reg.clean_remittance || val('Remittance'))}
      ${r.qr_payload ? row(tr('qrPayload'), html`<span class="mono po-payload">${r.qr_payload}</span>`) : ''}
    </table>
    <footer class="po-sign">
      <div><span class="po-line"></span>${tr('pSign')}</div>
      <div><span class="po-line"></span>${tr('pStamp')}</div>
    </footer>`);
}
