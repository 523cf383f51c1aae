// Starts the terminal binary headless on a free loopback port, with the demo
// settings and a home folder of its own (so saved files land in a temporary
// Downloads folder), and stops it again.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.on('error', reject);
    srv.listen(0, '127.0.0.1', () => { const { port } = srv.address(); srv.close(() => resolve(port)); });
  });
}

async function waitUntilAnswering(base, proc, limitMs = 15000) {
  const deadline = Date.now() + limitMs;
  while (Date.now() < deadline) {
    if (proc.exitCode !== null) throw new Error(`terminal exited early with code ${proc.exitCode}`);
    try {
      const res = await fetch(`${base}/api/ge/banks`);
      if (res.ok) return;
    } catch (_) { /* not listening yet */ }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`terminal did not answer at ${base} within ${limitMs} ms`);
}

async function startTerminal({ env = {} } = {}) {
  const port = await freePort();
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vel-e2e-'));
  const settings = path.join(process.env.VEL_SOURCE_DIR, 'config', 'demo-settings.conf');
  const proc = spawn(process.env.VEL_TERMINAL, ['-headless', '-port', String(port)], {
    env: { ...process.env, VEL_SETTINGS_FILE: settings, HOME: home, USERPROFILE: home, ...env },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const base = `http://127.0.0.1:${port}`;
  await waitUntilAnswering(base, proc);
  const stop = async () => {
    if (proc.exitCode !== null) return;
    const exited = new Promise((r) => proc.once('exit', r));
    proc.kill('SIGTERM');
    await exited;
  };
  return { port, base, home, stop };
}

module.exports = { startTerminal, freePort };
