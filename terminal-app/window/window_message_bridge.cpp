#include "window/window_message_bridge.h"

namespace vel::app {

// The script runs before any script of the page, so the page's content
// security policy (which governs only the page's own scripts) never stands
// in its way.
const char* const kWindowBridgeScript = R"JS((function () {
  const channel = window.chrome && window.chrome.webview;
  if (!channel) return;
  const pending = new Map();
  let last = 0;
  channel.addEventListener('message', function (event) {
    if (typeof event.data !== 'string') return;
    const space = event.data.indexOf(' ');
    const id = Number(event.data.slice(0, space));
    if (space < 1 || !pending.has(id)) return;
    const settle = pending.get(id);
    pending.delete(id);
    settle(event.data.slice(space + 1));
  });
  window.velWindow = function velWindow(action) {
    return new Promise(function (settle) {
      last += 1;
      pending.set(last, settle);
      channel.postMessage(last + ' ' + String(action));
    });
  };
})();)JS";

std::string AnswerWindowMessage(WindowControls& controls, std::string_view message) {
  const size_t space = message.find(' ');
  if (space == 0 || space == std::string_view::npos || space > 15) return "";
  const std::string_view id = message.substr(0, space);
  for (char c : id) {
    if (c < '0' || c > '9') return "";
  }
  return std::string(id) + " " + controls.Handle(std::string(message.substr(space + 1)));
}

}  // namespace vel::app
