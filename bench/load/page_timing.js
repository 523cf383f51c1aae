// Measures the page in headless Chromium against a running terminal. Times
// come from the page's own user-timing marks ("vel-result" after every render).
const { startTerminal } = require('../../tests/e2e/lib/terminal');
const { launchBrowser } = require('../../tests/e2e/lib/browser');

const runs = Number(process.argv[2] || 15);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const fmt = (xs) => `median ${median(xs).toFixed(1)} ms (min ${Math.min(...xs).toFixed(1)}, max ${Math.max(...xs).toFixed(1)}, n=${xs.length})`;

(async () => {
  const terminal = await startTerminal();
  const browser = await launchBrowser();
  const page = await (await browser.newContext({ viewport: { width: 1480, height: 940 } })).newPage();
  const size = (await (await fetch(`${terminal.base}/client-ge`)).arrayBuffer()).byteLength;
  await page.goto(`${terminal.base}/client-ge`); // the first start pays for the signing key; not counted
  await page.waitForFunction(() => performance.getEntriesByName('vel-result').length > 0);

  const first = [];
  for (let i = 0; i < runs; i++) {
    await page.goto(`${terminal.base}/client-ge?run=${i}`);
    await page.waitForFunction(() => performance.getEntriesByName('vel-result').length > 0);
    first.push(await page.evaluate(() => performance.getEntriesByName('vel-result')[0].startTime));
  }

  const keystroke = [];
  for (let i = 0; i < runs; i++) {
    keystroke.push(await page.evaluate(async (n) => {
      const before = performance.getEntriesByName('vel-result').length;
      const field = document.getElementById('Remittance');
      field.value = `Invoice INV-2026-${n} for machine parts`;
      field.dispatchEvent(new Event('input', { bubbles: true }));
      const typedAt = performance.now();
      while (performance.getEntriesByName('vel-result').length === before) await new Promise((r) => setTimeout(r, 1));
      return performance.getEntriesByName('vel-result')[before].startTime - typedAt - 220;
    }, i));
  }
  console.log(`served page: ${size} bytes`);
  console.log(`navigation to first rendered result: ${fmt(first)}`);
  console.log(`last keystroke to rendered answer, minus the 220 ms pause: ${fmt(keystroke)}`);
  await browser.close();
  await terminal.stop();
})().catch((e) => { console.error(e); process.exit(1); });
