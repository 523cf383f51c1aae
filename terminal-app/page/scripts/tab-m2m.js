// ---- M2M: robot, queue, routing, structural blocks, envelope, audit trail ---
function statusClass(status) {
  if (status === 'DONE' || status === 'OK') return 'status-ok';
  if (status === 'ERROR') return 'status-bad';
  return 'status-mid';
}

function renderM2M() {
  const m = (state.last && state.last.m2m) || null;
  if (!m) { setHtml($('m2mPanel'), html`<p class="empty-note">${tr('noResult')}</p>`); return; }
  const preview = state.lastIsPreview;
  const env = m.signed_envelope || {};
  const plan = m.routing_plan || {};
  const chain = preview ? 'PREVIEW' : m.audit_chain_valid ? 'VERIFIED ✓' : 'BROKEN';
  const digest = env.digest_header || `SHA-256=${String(env.payload_sha256 || '').slice(0, 32)}`;
  setHtml($('m2mPanel'), html`
    ${preview ? html`<p class="hint">${tr('previewNote')}</p>` : ''}
    <div class="m2m-head">
      <span class="chip">${tr('robot')}: <b>${m.robot_status || '—'}</b></span>
      <span class="chip">TX <b class="mono">${m.transaction_uuid || '—'}</b></span>
      <span class="chip">${tr('queue')}: <b class="${m.queue_state === 'DONE' ? 'status-ok' : 'status-mid'}">${m.queue_state || '—'}</b></span>
      <span class="chip">${tr('keyId')}: <b class="mono">${env.key_id || '—'}</b></span>
      <span class="chip">${tr('chain')}: <b class="${m.audit_chain_valid ? 'status-ok' : 'status-bad'}">${chain}</b> (${m.audit_chain_len || 0})</span>
    </div>
    <h3 class="pane-title">${tr('routing')} · ${plan.clearing_channel || '—'}</h3>
    <div class="hops">${(plan.hops || []).map((h, i) => html`${i ? html`<span class="hop-arrow" aria-hidden="true">➜</span>` : ''}
      <div class="hop"><div>#${h.hop_number} · ${h.role} <span class="mono hint">${h.iso_tag}</span></div>
      <b>${h.bic}</b><div>${h.bank_name}</div><div class="hint">${h.city} · ${h.country}</div></div>`)}</div>
    <h3 class="pane-title">${tr('nineBlocks')}</h3>
    <table><thead><tr><th>#</th><th>${tr('block')}</th><th>${tr('status')}</th><th>${tr('detail')}</th></tr></thead>
      <tbody>${(m.nine_blocks || []).map((b) => html`<tr><td>${b.block_number}</td><td>${b.block_name}</td>
        <td class="${b.valid ? 'status-ok' : 'status-bad'}">${b.valid ? 'PASS ✓' : 'BLOCK ✗'}</td><td>${b.detail}</td></tr>`)}</tbody></table>
    <h3 class="pane-title">${tr('envelope')}</h3>
    <div class="envelope">${env.envelope_id || '—'} → ${env.target_endpoint || '—'} · mTLS: ${env.mtls_status || '—'}<br>
      Digest: ${digest}<br>HMAC: ${String(env.hmac_signature || '').slice(0, 28)}…<br>
      JWS (${env.jws_algorithm || '—'}): ${String(env.x_jws_signature || '').slice(0, 96)}…</div>
    <h3 class="pane-title">${tr('auditTrail')}</h3>
    <table><thead><tr><th>#</th><th>${tr('time')}</th><th>UUID</th><th>${tr('action')}</th><th>${tr('status')}</th><th>${tr('hash')}</th></tr></thead>
      <tbody>${(m.audit_trail || []).map((a) => html`<tr><td>${a.index}</td><td class="mono">${a.timestamp}</td><td class="mono">${a.uuid}</td>
        <td>${a.action}</td><td class="${statusClass(a.status)}">${a.status}</td><td class="mono">${String(a.entry_hash || '').slice(0, 24)}</td></tr>`)}</tbody></table>`);
}
