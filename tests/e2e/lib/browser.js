// Debian's Chromium driven by playwright-core, and the page's test hooks.
const { chromium } = require('playwright-core');
const path = require('node:path');

const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

function launchBrowser() {
  return chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: CHROMIUM_ARGS });
}

const hook = (page, name) => page.locator(`[data-test="${name}"]`);

// Waits until the newest processing run has been rendered.
async function settled(page) {
  await page.waitForFunction(() => {
    const light = document.querySelector('[data-test="light"]');
    return light && !light.hasAttribute('aria-busy') && document.querySelector('[data-test="engine"]').dataset.state !== 'idle';
  });
}

// Runs an action and waits until the processing run it starts is rendered.
async function afterRun(page, action) {
  await Promise.all([page.waitForResponse((r) => r.url().endsWith('/api/ge/process')), action()]);
  await settled(page);
}

// Opens the page in a fresh browser context (empty storage) and waits for the
// first result. Page errors and console errors are collected for the caller.
async function openPage(browser, base, { viewport = { width: 1480, height: 940 }, beforeLoad } = {}) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`pageerror: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  if (beforeLoad) await beforeLoad(page, context);
  await page.goto(`${base}/client-ge`);
  await settled(page);
  return { context, page, problems };
}

function shotPath(name) { return path.join(process.env.VEL_E2E_OUT || '.', `${name}.png`); }

module.exports = { launchBrowser, openPage, hook, settled, afterRun, shotPath };
