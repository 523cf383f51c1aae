// The page as served: one self-contained document under a strict policy.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { openPage, hook, afterRun } = require('./lib/browser');

const suite = terminalSuite();
let terminal; let browser;
before(async () => { ({ terminal, browser } = await suite.ready); });

test('the three page routes serve one document with its security headers', async () => {
  const bodies = [];
  for (const route of ['/', '/client-ge', '/client-ge.html?v=20261215103000']) {
    const res = await fetch(terminal.base + route);
    assert.equal(res.status, 200);
    assert.match(res.headers.get('content-security-policy'), /script-src 'sha256-[A-Za-z0-9+/]+=*'/);
    assert.match(res.headers.get('content-security-policy'), /frame-ancestors 'none'/);
    assert.equal(res.headers.get('x-content-type-options'), 'nosniff');
    assert.equal(res.headers.get('referrer-policy'), 'no-referrer');
    bodies.push(await res.text());
  }
  assert.equal(new Set(bodies).size, 1);
  assert.match(bodies[0], /<title>VEL-TIRA Vovizaz · Client Terminal<\/title>/);
  assert.doesNotMatch(bodies[0], /(src|href)=["']https?:|@import|url\(["']?https?:/);
});

test('the page loads nothing from elsewhere and runs without errors under its policy', async () => {
  const foreign = [];
  const { page, problems, context } = await openPage(browser, terminal.base, {
    beforeLoad: (p) => p.on('request', (r) => {
      const url = r.url();
      if (!url.startsWith(terminal.base) && !url.startsWith('data:') && !url.startsWith('blob:')) foreign.push(url);
    }),
  });
  for (const code of ['SEPA', 'TREASURY', 'FAULT']) {
    await afterRun(page, () => hook(page, `scenario-${code}`).click());
  }
  assert.deepEqual(foreign, []);
  assert.deepEqual(problems, []);
  assert.equal(await hook(page, 'engine').innerText(), 'Core online');
  await context.close();
});

test('an injected inline script is refused and user text never becomes markup', async () => {
  const { page, context } = await openPage(browser, terminal.base);
  const ran = await page.evaluate(() => new Promise((resolve) => {
    document.addEventListener('securitypolicyviolation', () => resolve(window.injected === true ? 'ran' : 'blocked'), { once: true });
    const s = document.createElement('script');
    s.textContent = 'window.injected = true';
    document.body.appendChild(s);
  }));
  assert.equal(ran, 'blocked');

  const hostile = '<img src=x onerror="window.pwned=1">Evil & Co';
  await page.fill('#CdtrName', hostile);
  await afterRun(page, () => page.fill('#Remittance', '<b>bold</b> "quoted"'));
  await hook(page, 'output-toggle').click();
  assert.equal(await page.locator('#printOrder img[src="x"]').count(), 0);
  assert.match(await page.locator('#printOrder').innerText(), /<img src=x onerror="window.pwned=1">Evil & Co/);
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  await context.close();
});
