// The real officer-side service (vel-officer, beside the terminal binary) on
// 127.0.0.1:8080, where the terminal and its page expect it, over a book in a
// temporary folder, with the demo settings (the demo keys).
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

// `port`: where it listens (the page's own address by default; a test that
// puts something between the terminal and the service picks another).
// `env`: settings overrides (VEL_<KEY>) for this run.
async function startOfficerService({ terminalPort, port = OFFICER_PORT, env = {}, limitMs = 60000 }) {
  const deadline = Date.now() + limitMs;
  // Another checkout's tests may hold the port for a while: wait for it.
  while (!(await portFree(port))) {
    if (Date.now() > deadline) throw new Error(`port ${port} stays taken`);
    await new Promise((r) => setTimeout(r, 250));
  }
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'vel-officer-e2e-'));
  const binary = process.env.VEL_OFFICER || path.join(path.dirname(process.env.VEL_TERMINAL), 'vel-officer');
  const settings = path.join(process.env.VEL_SOURCE_DIR, 'config', 'demo-settings.conf');
  const proc = spawn(binary, ['-port', String(port), '-terminal-port', String(terminalPort), '-data', data], {
    env: { ...process.env, VEL_SETTINGS_FILE: settings, ...env }, stdio: ['ignore', 'ignore', 'inherit'],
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

module.exports = { startOfficerService, OFFICER_PORT };
