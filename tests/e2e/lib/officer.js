// A stand-in for the officer-side service on 127.0.0.1:8080, where the terminal
// and the page expect it. Each test sets the answers of the documented routes;
// every request is recorded. The page reads some routes directly from its own
// origin, so the answers carry the cross-origin headers a browser asks for.
const crypto = require('node:crypto');
const http = require('node:http');

const OFFICER_PORT = 8080;
const DEMO_OFFICER_KEY = 'xyz'; // officer.api_key of config/demo-settings.conf, which the terminal runs with
const ROUTES = [
  ['POST', /^\/api\/key-proof$/, 'keyProof'],
  ['POST', /^\/api\/messages$/, 'messages'],
  ['GET', /^\/api\/payments\/([^/]+)\/pacs002$/, 'pacs002'],
  ['GET', /^\/api\/payments$/, 'payments'],
  ['GET', /^\/api\/charges$/, 'charges'],
  ['POST', /^\/api\/money\/sync-sandbox$/, 'sync'],
];

function listen(server, port, limitMs) {
  const deadline = Date.now() + limitMs;
  return new Promise((resolve, reject) => {
    const attempt = () => {
      server.once('error', (err) => {
        // Another checkout's tests may hold the port for a while: wait for it.
        if (err.code === 'EADDRINUSE' && Date.now() < deadline) setTimeout(attempt, 250);
        else reject(err);
      });
      server.listen(port, '127.0.0.1', () => resolve());
    };
    attempt();
  });
}

function provingKey({ body }) {
  let nonce = '';
  try { nonce = String(JSON.parse(body).nonce || ''); } catch (_) { /* no nonce: a proof of nothing */ }
  const proof = crypto.createHmac('sha256', DEMO_OFFICER_KEY).update(`vel-officer-key-proof:${nonce.toUpperCase()}`).digest('hex');
  return { json: { ok: true, proof } };
}

async function startOfficer() {
  const answers = {};
  const requests = [];
  const server = http.createServer((req, res) => {
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (chunk) => { body += chunk; });
    req.on('end', async () => {
      res.setHeader('Access-Control-Allow-Origin', '*');
      res.setHeader('Access-Control-Allow-Headers', 'Content-Type, X-VEL-Key');
      if (req.method === 'OPTIONS') { res.writeHead(204); res.end(); return; }
      const url = new URL(req.url, `http://127.0.0.1:${OFFICER_PORT}`);
      const route = ROUTES.find(([method, pattern]) => method === req.method && pattern.test(url.pathname));
      const name = route ? route[2] : 'unknown';
      const param = route ? decodeURIComponent(url.pathname.match(route[1])[1] || '') : '';
      requests.push({ name, method: req.method, url: req.url, param, headers: req.headers, body });
      // Like the real service, it proves it holds the terminal's key unless a
      // test makes it answer otherwise.
      const make = name === 'keyProof' && answers.keyProof === undefined ? provingKey : answers[name];
      const answer = typeof make === 'function' ? make({ param, body, url }) : make;
      if (!answer) { res.writeHead(404, { 'Content-Type': 'application/json' }); res.end('{"error":"no such route"}'); return; }
      if (answer.hang) return; // never answers
      if (answer.delay) await new Promise((r) => setTimeout(r, answer.delay));
      const isJson = answer.json !== undefined;
      res.writeHead(answer.status || 200, { 'Content-Type': isJson ? 'application/json' : 'text/html; charset=utf-8' });
      res.end(isJson ? JSON.stringify(answer.json) : String(answer.text ?? ''));
    });
  });
  await listen(server, OFFICER_PORT, 60000);
  return {
    requests,
    // Sets the answer of a route: an object {status, json | text, delay, hang}
    // or a function of {param, body, url} returning one.
    answer(name, make) { answers[name] = make; },
    reset() { Object.keys(answers).forEach((k) => delete answers[k]); requests.length = 0; },
    of(name) { return requests.filter((r) => r.name === name); },
    async stop() {
      server.closeAllConnections();
      await new Promise((r) => server.close(r));
    },
  };
}

module.exports = { startOfficer, OFFICER_PORT };
