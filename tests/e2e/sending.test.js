// Sending to the real officer-side service: only the checked result of what
// the form says now goes out, each payment under identifiers of its own, and
// the bar says what became of it, also when the answer is lost on the way.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const { terminalSuite } = require('./lib/suite');
const { startOfficerService, OFFICER_PORT } = require('./lib/officer-service');
const { hook, afterRun, shotPath } = require('./lib/browser');
const sending = require('./lib/sending');

const suite = terminalSuite({ open: true });
let terminal; let page; let officer;
before(async () => {
  ({ terminal, page } = await suite.ready);
  officer = await startOfficerService({ terminalPort: terminal.port });
});
after(async () => { await officer?.stop(); });

const bar = () => hook(page, 'officer-bar');
const barSettled = () => sending.barSettled(page);
const send = () => sending.sendAndSettle(page);

test('a payment held on the terminal cannot be sent, and says why', async () => {
  await afterRun(page, () => hook(page, 'scenario-FAULT').click());
  const before = (await officer.payments()).length;
  for (const button of await hook(page, 'send').all()) assert.equal(await button.isDisabled(), true);
  const reason = await hook(page, 'send-reason').first().textContent();
  assert.match(reason, /^Held on this terminal: \d+ blocking finding\(s\) to fix before sending$/);
  // Called by name (as the host may), it still sends nothing.
  await page.evaluate(() => window.dispatchToOfficerCore());
  assert.equal((await officer.payments()).length, before);
});

test('an edit then Send sends the new amount, and the bar says what was received', async () => {
  await afterRun(page, () => hook(page, 'scenario-GEL').click());
  await page.fill('#Amount', '4321.50');
  // Right after the edit the result is stale: the buttons wait for the
  // check (a press is taken and waits for it).
  assert.equal(await hook(page, 'send').first().getAttribute('aria-disabled'), 'true');
  assert.equal(await hook(page, 'send-reason').first().textContent(), 'Checking your changes…');
  await send();
  const [booked] = await officer.payments();
  assert.equal(booked.Amount.Decimal, '4321.50');
  assert.equal(await bar().getAttribute('data-outcome'), 'received');
  const text = await bar().innerText();
  assert.match(text, new RegExp(`4\u00a0321\\.50 GEL to ${await page.inputValue('#CdtrName')}`));
  assert.match(text, new RegExp(booked.ID));

  // Called by name right after an edit, the send waits for the fresh result.
  await page.fill('#Amount', '77.00');
  await page.evaluate(() => window.dispatchToOfficerCore());
  assert.equal((await officer.payments())[0].Amount.Decimal, '77.00');
});

test('a held payment shows amber, a released one green after a refresh', async () => {
  await afterRun(page, () => hook(page, 'scenario-GEL').click());
  await send();
  const held = await page.inputValue('#receiptRef');
  await officer.act(held, 'hold', { note: 'missing contract' });
  await bar().locator('[data-ob="refresh"]').click();
  await page.waitForFunction(() => /under officer review/.test(document.querySelector('[data-test="officer-bar"]').innerText));
  assert.equal(await bar().getAttribute('data-state'), 'wait');
  await page.screenshot({ path: shotPath('sending-held') });

  await page.fill('#Amount', '250.00');
  await send();
  const released = await page.inputValue('#receiptRef');
  assert.notEqual(released, held);
  await officer.act(released, 'release');
  await bar().locator('[data-ob="refresh"]').click();
  await page.waitForFunction(() => /Released/.test(document.querySelector('[data-test="officer-bar"]').innerText));
  assert.equal(await bar().getAttribute('data-state'), 'ok');
  await page.screenshot({ path: shotPath('sending-released') });
});

test('two payments made within one second are both booked', async () => {
  const before = (await officer.payments()).length;
  const answers = await page.evaluate(async () => {
    const request = { ...buildPayment(), end_to_end_id: '' }; // identifiers made by the core
    const results = await Promise.all([1, 2].map(() => fetch('/api/ge/process', { method: 'POST', body: JSON.stringify(request) }).then((r) => r.json())));
    const sent = [];
    for (const r of results) {
      const res = await fetch('/api/ge/dispatch-officer', { method: 'POST', body: JSON.stringify({ xml: r.pain001_xml }) });
      sent.push(await res.json());
    }
    return sent;
  });
  assert.deepEqual(answers.map((a) => a.outcome), ['received', 'received']);
  assert.notEqual(answers[0].receipt.MsgID, answers[1].receipt.MsgID);
  assert.notEqual(answers[0].receipt.EndToEndID, answers[1].receipt.EndToEndID);
  assert.equal((await officer.payments()).length, before + 2);
});

// Between the terminal and a real service on another port, a relay that
// loses the service's first answer to a message: the outcome is unknown,
// and the same message sent again is booked once.
test('a lost answer is an unknown outcome; the same message again books once', async () => {
  const behind = await startOfficerService({ terminalPort: terminal.port, port: 18080 });
  await officer.stop();
  officer = null;
  let loseNext = true;
  const relay = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', async () => {
      const answer = await fetch(`${behind.base}${req.url}`, {
        method: req.method, headers: { ...req.headers, host: '127.0.0.1:18080' },
        body: req.method === 'GET' || req.method === 'HEAD' ? undefined : Buffer.concat(chunks),
      });
      const body = Buffer.from(await answer.arrayBuffer());
      if (req.url.startsWith('/api/messages') && loseNext) {
        loseNext = false;
        req.socket.destroy(); // booked behind, but the answer never arrives
        return;
      }
      res.writeHead(answer.status, { 'Content-Type': answer.headers.get('content-type') || 'application/json', 'Access-Control-Allow-Origin': '*' });
      res.end(body);
    });
  });
  await new Promise((resolve) => relay.listen(OFFICER_PORT, '127.0.0.1', resolve));
  try {
    await afterRun(page, () => hook(page, 'scenario-GEL').click());
    await page.fill('#Amount', '85000.00');
    await page.waitForFunction(() => !document.querySelector('[data-test="send"]').disabled);
    await send();
    assert.equal(await bar().getAttribute('data-state'), 'unknown', await bar().innerText());
    assert.match(await bar().innerText(), /Outcome unknown[\s\S]*85\u00a0000\.00 GEL to/);
    assert.equal((await behind.payments()).length, 1);

    // Checking finds the payment the service booked.
    await hook(page, 'officer-check').click();
    await page.waitForFunction(() => document.querySelector('[data-test="officer-bar"]').dataset.outcome === 'received');
    assert.equal(await page.inputValue('#receiptRef'), (await behind.payments())[0].ID);

    // Lost again, for another payment; sent again, it is not booked twice.
    loseNext = true;
    await page.fill('#Amount', '12500.00');
    await page.waitForFunction(() => !document.querySelector('[data-test="send"]').disabled);
    await send();
    assert.equal(await bar().getAttribute('data-state'), 'unknown', await bar().innerText());
    await sending.sendAndSettle(page, hook(page, 'officer-resend'));
    assert.equal(await bar().getAttribute('data-outcome'), 'duplicate', await bar().innerText());
    assert.match(await bar().innerText(), /Already received, nothing new booked[\s\S]*12\u00a0500\.00 GEL to/);
    const booked = await behind.payments();
    assert.deepEqual(booked.map((p) => p.Amount.Decimal), ['12500.00', '85000.00']);
    await page.screenshot({ path: shotPath('sending-duplicate') });
  } finally {
    relay.closeAllConnections();
    await new Promise((r) => relay.close(r));
    await behind.stop();
  }
});
