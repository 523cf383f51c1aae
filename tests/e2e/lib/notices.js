// The page's notices fade after a few seconds; under load a test may look
// later than that. This keeps every notice text the page shows, in order.
async function watchNotices(page) {
  await page.evaluate(() => {
    if (window.noticeLog) return;
    window.noticeLog = [];
    new MutationObserver((records) => records.forEach((r) => r.addedNodes.forEach((n) => {
      if (n.dataset && n.dataset.test === 'notice') window.noticeLog.push(n.textContent);
    }))).observe(document.getElementById('notices'), { childList: true });
  });
  return {
    all: () => page.evaluate(() => window.noticeLog.slice()),
    last: () => page.evaluate(() => window.noticeLog[window.noticeLog.length - 1]),
    // The first notice shown after the action (waits for it).
    async after(action) {
      const seen = await page.evaluate(() => window.noticeLog.length);
      await action();
      await page.waitForFunction((n) => window.noticeLog.length > n, seen);
      return page.evaluate((n) => window.noticeLog[n], seen);
    },
    // Waits until a notice matching the pattern has been shown.
    async waitFor(pattern) {
      await page.waitForFunction(([src, flags]) => window.noticeLog.some((t) => new RegExp(src, flags).test(t)), [pattern.source, pattern.flags]);
      return page.evaluate(([src, flags]) => window.noticeLog.filter((t) => new RegExp(src, flags).test(t)).pop(), [pattern.source, pattern.flags]);
    },
  };
}

module.exports = { watchNotices };
