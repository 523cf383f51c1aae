// ---- Calls to this service's own API -----------------------------------------
// Reads go through apiGet; actions carry the officer key, which lives only in
// this tab's session storage.
const KEY_STORE = 'vel.officer.key';

function officerKey() { return $('officerKey').value.trim(); }

async function officerAction(id, action, body) {
  const ctrl = new AbortController();
  const timer = setTimeout(() => ctrl.abort(), API_TIMEOUT_MS);
  try {
    const res = await fetch(`/api/payments/${encodeURIComponent(id)}/${action}`, {
      method: 'POST', signal: ctrl.signal,
      headers: { 'Content-Type': 'application/json', 'X-VEL-Key': officerKey() },
      body: JSON.stringify(body || {}),
    });
    const data = await res.json().catch(() => null);
    const ok = res.ok && !!data && data.ok !== false;
    return { ok, data, error: ok ? '' : ((data && data.error) || `HTTP ${res.status}`) };
  } catch (err) {
    return { ok: false, data: null, error: String(err && err.message || err) };
  } finally {
    clearTimeout(timer);
  }
}
