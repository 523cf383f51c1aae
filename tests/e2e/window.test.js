// The window hook: the host's binding when there is one, the page alone otherwise.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const { terminalSuite } = require('./lib/suite');
const { openPage, hook } = require('./lib/browser');

const suite = terminalSuite();
let terminal; let browser;
before(async () => { ({ terminal, browser } = await suite.ready); });

test('without a host binding the page docks, halves and closes itself', async () => {
  const { page, context } = await openPage(browser, terminal.base);
  assert.equal(await page.evaluate(() => win('minimize')), '{"ok":true,"action":"minimize"}');
  assert.equal(await hook(page, 'dock').isVisible(), true);
  assert.equal(await page.locator('#app').isVisible(), false);
  await hook(page, 'dock-restore').click();
  assert.equal(await hook(page, 'dock').isVisible(), false);
  assert.equal(await page.locator('#DbtrName').isVisible(), true);

  assert.equal(await page.evaluate(() => win('half')), '{"ok":true,"mode":"half"}');
  const width = await page.evaluate(() => document.getElementById('app').getBoundingClientRect().width);
  assert.ok(width <= 1480 / 2 + 1, `half width ${width}`);
  assert.equal(await page.evaluate(() => win('half')), '{"ok":true,"mode":"standard"}');
  assert.equal(await page.evaluate(() => win('Minimize')), '{"ok":false,"error":"unknown action"}');

  page.once('dialog', (d) => { assert.equal(d.message(), 'Close?'); d.dismiss(); });
  await page.evaluate(() => win('close'));
  assert.equal(await page.locator('#closedSession').isVisible(), false);
  page.once('dialog', (d) => d.accept());
  await page.evaluate(() => win('close'));
  assert.equal(await page.locator('#closedSession').isVisible(), true);
  assert.match(await page.locator('#closedSession').innerText(), /VEL-TIRA Vovizaz · Session closed/);
  await Promise.all([page.waitForEvent('load'), hook(page, 'session-reopen').click()]);
  assert.equal(await page.locator('#DbtrName').isVisible(), true);
  await context.close();
});

test('with the host binding every action goes to the host, and half also changes the layout', async () => {
  const { page, context } = await openPage(browser, terminal.base, {
    beforeLoad: (p) => p.addInitScript(() => {
      window.hostCalls = [];
      window.velWindow = async (action) => { window.hostCalls.push(action); return `host:${action}`; };
    }),
  });
  assert.equal(await page.evaluate(() => win('minimize')), 'host:minimize');
  assert.equal(await hook(page, 'dock').isVisible(), false);
  assert.equal(await page.evaluate(() => win('half')), 'host:half');
  assert.equal(await page.evaluate(() => document.body.classList.contains('half')), true);
  assert.equal(await page.evaluate(() => win('close')), 'host:close');
  assert.deepEqual(await page.evaluate(() => window.hostCalls), ['minimize', 'half', 'close']);
  await context.close();
});
