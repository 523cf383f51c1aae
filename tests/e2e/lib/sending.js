// Sending from the page: "Send to bank" pressed, and the officer bar once it
// says what became of the payment.
const { hook } = require('./browser');

// Waits until the bar has left its "sending" state.
function barSettled(page) {
  return page.waitForFunction(() => {
    const state = document.querySelector('[data-test="officer-bar"]').dataset.state;
    return state && state !== 'busy';
  });
}

// Presses the first "Send to bank" and waits for the dispatch's answer and the bar.
async function sendAndSettle(page, button = hook(page, 'send').first()) {
  await Promise.all([page.waitForResponse((r) => r.url().endsWith('/api/ge/dispatch-officer')), button.click()]);
  await barSettled(page);
}

module.exports = { barSettled, sendAndSettle };
