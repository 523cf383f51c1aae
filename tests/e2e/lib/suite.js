// One terminal and one browser per test file: started before its tests,
// stopped after them. With open: true the page is opened once as well.
// The file's own before hooks await suite.ready: top-level hooks of the test
// runner do not wait for one another.
const { before, after } = require('node:test');
const { startTerminal } = require('./terminal');
const { launchBrowser, openPage } = require('./browser');

function terminalSuite({ open = false } = {}) {
  const suite = {};
  let started;
  suite.ready = new Promise((resolve, reject) => { started = { resolve, reject }; });
  before(async () => {
    try {
      suite.terminal = await startTerminal();
      suite.browser = await launchBrowser();
      if (open) Object.assign(suite, await openPage(suite.browser, suite.terminal.base));
      started.resolve(suite);
    } catch (err) {
      started.reject(err);
      throw err;
    }
  });
  after(async () => {
    await suite.ready.catch(() => {});
    await suite.browser?.close();
    await suite.terminal?.stop();
  });
  return suite;
}

module.exports = { terminalSuite };
