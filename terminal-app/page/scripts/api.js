// ---- Calls to the local API and the officer-side service -------------------
// Every call settles to {ok, status, data, error}; none throws, and none waits
// longer than its time limit.
const API_TIMEOUT_MS = 30000;

async function apiCall(url, { method = 'GET', body, contentType = 'application/json', timeout = API_TIMEOUT_MS } = {}) {
  const ctrl = new AbortController();
  const timer = setTimeout(() => ctrl.abort(), timeout);
  try {
    const init = { method, signal: ctrl.signal, headers: {} };
    if (body !== undefined) {
      init.body = typeof body === 'string' ? body : JSON.stringify(body);
      init.headers['Content-Type'] = contentType;
    }
    const res = await fetch(url, init);
    const text = await res.text();
    let data = null;
    try { data = JSON.parse(text); } catch (_) { data = null; }
    if (data === null || typeof data !== 'object') {
      return { ok: false, status: res.status, data: null, text, error: `HTTP ${res.status}` };
    }
    const ok = res.ok && data.ok !== false;
    return { ok, status: res.status, data, text, error: ok ? '' : (data.error || `HTTP ${res.status}`) };
  } catch (err) {
    const error = err && err.name === 'AbortError' ? `no answer within ${Math.round(timeout / 1000)} s` : String(err && err.message || err);
    return { ok: false, status: 0, data: null, text: '', error };
  } finally {
    clearTimeout(timer);
  }
}
const apiGet = (path, opts = {}) => apiCall(path, { ...opts, method: 'GET' });
const apiPost = (path, body, opts = {}) => apiCall(path, { ...opts, method: 'POST', body });
