// The real officer-side service (vel-officer, beside the terminal binary) on
// 127.0.0.1:8080, where the terminal and its page expect it, over a book in a
// temporary folder, with the demo settings (the demo keys) and any
// settings a test adds.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const OFFICER_PORT = 8080;

function portFree(port) {
  return new Promise((resolve) => {
    const srv = net.createServer();
    srv.once('error', () => resolve(false));
    srv.listen(port, '127.0.0.1', () => srv.close(() => resolve(true)));
  });
}

// A one-payment pain.001 as the terminal writes it (the golden foreign
// transfer), with its own message id, amount, currency, beneficiary, IBAN,
// bank and country.
function pain001({
  msgId, amount = '25000.50', ccy = 'USD', creditor = 'Anadolu Tekstil A.S.', iban = 'TR680001001000000000001234',
  bic = 'TCZBTR2A', country = 'TR',
}) {
  const golden = path.join(process.env.VEL_SOURCE_DIR, 'tests', 'fixtures', 'golden', 'pain001_foreign_usd.xml');
  return fs.readFileSync(golden, 'utf8')
    .replace('MSG-20261215-000002', msgId)
    .replaceAll('25000.50', amount)
    .replaceAll('"USD"', `"${ccy}"`).replace('<Ccy>USD</Ccy>', `<Ccy>${ccy}</Ccy>`)
    .replace('Anadolu Tekstil A.S.', creditor)
    .replace('TR680001001000000000001234', iban)
    .replace('TCZBTR2A', bic)
    .replaceAll('<Ctry>TR</Ctry>', `<Ctry>${country}</Ctry>`);
}

// `port`: where it listens (the page's own address by default; a test that
// puts something between the terminal and the service picks another).
// `settings`: the test's own settings after the demo ones; `env`: overrides
// (VEL_<KEY>) in its environment.
async function startOfficerService({ terminalPort, port = OFFICER_PORT, settings = {}, env = {}, limitMs = 60000 }) {
  const deadline = Date.now() + limitMs;
  // Another checkout's tests may hold the port for a while: wait for it.
  while (!(await portFree(port))) {
    if (Date.now() > deadline) throw new Error(`port ${port} stays taken`);
    await new Promise((r) => setTimeout(r, 250));
  }
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'vel-officer-e2e-'));
  const binary = process.env.VEL_OFFICER || path.join(path.dirname(process.env.VEL_TERMINAL), 'vel-officer');
  // The demo settings, then the test's own (the last value of a key wins).
  const settingsFile = path.join(data, 'settings.conf');
  const demo = fs.readFileSync(path.join(process.env.VEL_SOURCE_DIR, 'config', 'demo-settings.conf'), 'utf8');
  fs.writeFileSync(settingsFile, demo + Object.entries(settings).map(([k, v]) => `\n${k} = ${v}`).join('') + '\n');
  const proc = spawn(binary, ['-port', String(port), '-terminal-port', String(terminalPort), '-data', data], {
    env: { ...process.env, VEL_SETTINGS_FILE: settingsFile, ...env }, stdio: ['ignore', 'ignore', 'inherit'],
  });
  const base = `http://127.0.0.1:${port}`;
  while (true) {
    if (proc.exitCode !== null) throw new Error(`vel-officer exited early with code ${proc.exitCode}`);
    try {
      if ((await fetch(`${base}/api/audit`)).ok) break;
    } catch (_) { /* not listening yet */ }
    if (Date.now() > deadline) throw new Error('vel-officer does not answer');
    await new Promise((r) => setTimeout(r, 50));
  }
  // The demo settings' submission key, and the first demo officer's key.
  const key = 'xyz';
  const officerKey = 'demo-officer-key-1';
  return {
    base,
    key,
    data,  // the data folder: the book is officer-book.sqlite in it
    officerKey,
    // An officer action on a payment (release, settle, reject, hold, review),
    // as the console would post it, by the first demo officer (or `as`, an
    // officer's key); resolves to the answer's JSON.
    async act(id, action, body = {}, as = officerKey) {
      const res = await fetch(`${base}/api/payments/${encodeURIComponent(id)}/${action}`, {
        method: 'POST', headers: { 'X-VEL-Key': as, 'Content-Type': 'application/json' }, body: JSON.stringify(body),
      });
      const data = await res.json();
      if (!res.ok) throw new Error(`${action} ${id}: HTTP ${res.status} ${data.error}`);
      return data;
    },
    // The booked payments, newest first.
    async payments() {
      return (await fetch(`${base}/api/payments`)).json();
    },
    // Submits a pain.001 with the submission key; resolves to the receipt.
    async submit(xml) {
      const res = await fetch(`${base}/api/messages?channel=CLIENT`, {
        method: 'POST', headers: { 'X-VEL-Key': key, 'Content-Type': 'application/xml' }, body: xml,
      });
      const data = await res.json();
      if (!res.ok) throw new Error(`submit: HTTP ${res.status} ${data.error}`);
      return data;
    },
    // One payment record.
    async payment(id) {
      return (await fetch(`${base}/api/payments/${encodeURIComponent(id)}`)).json();
    },
    async stop() {
      if (proc.exitCode === null) {
        const exited = new Promise((r) => proc.once('exit', r));
        proc.kill('SIGTERM');
        await exited;
      }
      fs.rmSync(data, { recursive: true, force: true });
    },
  };
}

module.exports = { startOfficerService, pain001, OFFICER_PORT };
