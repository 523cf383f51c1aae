// Screenshots of the main screens for a person to look at: accountant mode, IT
// mode with the M2M tab, the printed order, the settings dialog, and each
// language. They are written to the build folder; with UPDATE_DOCS=1 the ones
// the README shows are copied into docs/.
const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { terminalSuite } = require('./lib/suite');
const { hook, afterRun, shotPath } = require('./lib/browser');

const suite = terminalSuite({ open: true });
let page;
before(async () => {
  ({ page } = await suite.ready);
});

const DOCS = ['page-accountant', 'page-it-m2m', 'page-printed-order'];

async function shot(name, options = {}) {
  const file = shotPath(name);
  await page.screenshot({ path: file, ...options });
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
