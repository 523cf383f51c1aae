// A stand-in for the bank's sandbox gateway on a free 127.0.0.1 port: the
// OAuth token endpoint (Basic client credentials) and the REST resources the
// officer-side service's sandbox sync reads (movements, balances, transfer
// import answering 207, transfer status). Every request is recorded.
const http = require('node:http');

async function startBankGateway({ clientId, clientSecret, movements = [], balances = {}, succeeded = [] }) {
  const token = 'gw-token-e2e';
  const requests = [];
  const json = (res, status, value) => { res.writeHead(status, { 'Content-Type': 'application/json' }); res.end(JSON.stringify(value)); };
  const server = http.createServer((req, res) => {
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (chunk) => { body += chunk; });
    req.on('end', () => {
      const url = new URL(req.url, 'http://127.0.0.1');
      requests.push({ method: req.method, path: url.pathname, headers: req.headers, body });
      if (req.method === 'POST' && url.pathname === '/oauth/token') {
        const basic = `Basic ${Buffer.from(`${clientId}:${clientSecret}`).toString('base64')}`;
        if (req.headers.authorization !== basic) return json(res, 401, { error: 'invalid_client' });
        return json(res, 200, { access_token: token, token_type: 'Bearer', expires_in: 3600, scope: 'bab_accounts bab_transfers' });
      }
      if (req.headers.authorization !== `Bearer ${token}`) return json(res, 401, { error: 'invalid_token' });
      if (url.pathname === '/bab/v1/accounts/movements') return json(res, 200, { total: movements.length, transactions: movements });
      const balance = /^\/bab\/v1\/accounts\/[^/]+\/balances\/([^/]+)$/.exec(url.pathname);
      if (balance) return balances[balance[1]] ? json(res, 200, balances[balance[1]]) : json(res, 404, { error: 'no balance' });
      if (req.method === 'POST' && url.pathname === '/bab/v1/transfers/single') return json(res, 207, { succeeded, failed: [] });
      const status = /^\/bab\/v1\/transfers\/single\/([^/]+)\/status$/.exec(url.pathname);
      if (status) return json(res, 200, { transferId: Number(status[1]), status: 'Finished' });
      return json(res, 404, { error: 'no such resource' });
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    base: `http://127.0.0.1:${server.address().port}`,
    requests,
    async stop() {
      server.closeAllConnections();
      await new Promise((r) => server.close(r));
    },
  };
}

module.exports = { startBankGateway };
