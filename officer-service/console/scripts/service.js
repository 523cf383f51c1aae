// ---- Calls to this service's own API -----------------------------------------
// Reads go through apiGet; actions carry the officer's own key, which lives
// only in this tab's session storage.
const KEY_STORE = 'vel.officer.key';
// Who the key belongs to: {name} once the service knows it, {refused: true}
// when it does not, {} before asking.
const officer = { name: '', refused: false };

function officerKey() { return $('officerKey').value.trim(); }

// A call with the officer's key; settles to {ok, status, data, error}.
async function officerCall(method, path, body) {
  const ctrl = new AbortController();
  const timer = setTimeout(() => ctrl.abort(), API_TIMEOUT_MS);
  try {
    const init = { method, signal: ctrl.signal, headers: { 'X-VEL-Key': officerKey() } };
    if (body !== undefined) {
      init.headers['Content-Type'] = 'application/json';
      init.body = JSON.stringify(body);
    }
    const res = await fetch(path, init);
    const data = await res.json().catch(() => null);
    const ok = res.ok && !!data && data.ok !== false;
    return { ok, status: res.status, data, error: ok ? '' : ((data && data.error) || `HTTP ${res.status}`) };
  } catch (err) {
    return { ok: false, status: 0, data: null, error: String(err && err.message || err) };
  } finally {
    clearTimeout(timer);
  }
}

const officerAction = (id, action, body) => officerCall('POST', `/api/payments/${encodeURIComponent(id)}/${action}`, body || {});

// Asks the service whose key this is, and says so beside the key.
async function checkOfficer() {
  const key = officerKey();
  officer.name = '';
  officer.refused = false;
  if (key) {
    const res = await officerCall('GET', '/api/officer');
    if (key !== officerKey()) return;  // typed on meanwhile
    officer.name = res.ok ? String(res.data.name || '') : '';
    officer.refused = res.status === 401;
  }
  renderOfficer();
}

function renderOfficer() {
  const who = $('who');
  who.textContent = officer.name ? tr('whoActs', { name: officer.name }) : (officer.refused ? tr('keyRefused') : '');
  who.dataset.state = officer.name ? 'ok' : (officer.refused ? 'bad' : '');
}
onLanguageChange(renderOfficer);
