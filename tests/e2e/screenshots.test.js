// Screenshots of the main screens for a person to look at: accountant mode, IT
// mode with the M2M tab, the printed order, the settings dialog, and each
// language. They are written to the build folder; with UPDATE_DOCS=1 the ones
// the README shows are copied into docs/.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { terminalSuite } = require('./lib/suite');
const { hook, afterRun, shotPath, openPage } = require('./lib/browser');

const suite = terminalSuite({ open: true });
let page;
before(async () => {
  ({ page } = await suite.ready);
});

const DOCS = ['page-accountant', 'page-it-m2m', 'page-printed-order', 'page-printed-blocked', 'page-1280x720'];

async function shot(name, options = {}, on = page) {
  const file = shotPath(name);
  await on.screenshot({ path: file, ...options });
  assert.ok(fs.statSync(file).size > 10000, `${name} has content`);
  if (process.env.UPDATE_DOCS === '1' && DOCS.includes(name)) {
    fs.copyFileSync(file, path.join(process.env.VEL_SOURCE_DIR, 'docs', `${name}.png`));
  }
}

test('screens in accountant and IT mode, printed, and in every language', async () => {
  await shot('page-accountant');
  await hook(page, 'mode-toggle').click();
  await hook(page, 'tab-m2m').click();
  await hook(page, 'output').scrollIntoViewIfNeeded();
  await shot('page-it-m2m');
  await hook(page, 'tab-print').click();
  await page.emulateMedia({ media: 'print' });
  await shot('page-printed-order', { fullPage: true });
  await page.emulateMedia({ media: 'screen' });
  await hook(page, 'mode-toggle').click();
  for (const lang of ['ka', 'ru', 'en']) {
    await hook(page, `lang-${lang}`).click();
    await afterRun(page, () => hook(page, 'scenario-FAULT').click());
    await shot(`page-fault-${lang}`);
  }
  await hook(page, 'settings-open').click();
  await shot('page-settings');
  await page.keyboard.press('Escape');
});

test('a blocked order on paper, and a laptop screen of 1280 × 720 with the findings beside the form', async () => {
  await afterRun(page, () => hook(page, 'scenario-FAULT').click());
  await hook(page, 'output-toggle').click();
  await page.emulateMedia({ media: 'print' });
  await shot('page-printed-blocked', { fullPage: true });
  await page.emulateMedia({ media: 'screen' });
  await hook(page, 'output-toggle').click();

  const small = await openPage(suite.browser, suite.terminal.base, { viewport: { width: 1280, height: 720 } });
  await afterRun(small.page, () => hook(small.page, 'scenario-FAULT').click());
  const box = await hook(small.page, 'findings').boundingBox();
  const light = await hook(small.page, 'light').boundingBox();
  assert.ok(box.y < 720 / 2 && box.x > light.x, `findings at ${box.x},${box.y}`);
  assert.ok(await small.page.locator('[data-test="finding"]').first().isVisible());
  await shot('page-1280x720', {}, small.page);
  await small.context.close();
});
