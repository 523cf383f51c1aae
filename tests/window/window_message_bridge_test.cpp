// `velWindow` over a text-message channel: the host's half answers each
// numbered action under its number, and the page's half (run in Node with a
// stand-in channel) settles each call with the answer that carries its
// number, whatever order the answers come in.
#include "window/window_message_bridge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/files.h"

namespace vel::app {
namespace {

struct CountingHost : WindowHost {
  std::vector<std::string> calls;
  void Close() override { calls.push_back("close"); }
  void Minimize() override { calls.push_back("minimize"); }
  ScreenMetrics Screen() override { return {0, 0, 1920, 1080, 1017}; }
  void Place(const WindowRect&) override { calls.push_back("place"); }
};

TEST(WindowMessageBridge, HostAnswersEachNumberedActionUnderItsNumber) {
  struct Case {
    std::string message;
    std::string reply;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"1 half", R"(1 {"ok":true,"mode":"half"})", {"place"}},
      {"12 minimize", R"(12 {"ok":true,"action":"minimize"})", {"minimize"}},
      {"3 Minimize", R"(3 {"ok":false,"error":"unknown action"})", {}},
      {"4 ", R"(4 {"ok":false,"error":"unknown action"})", {}},
      {"5 close now", R"(5 {"ok":false,"error":"unknown action"})", {}},
      // Not "<number> <action>": no answer, nothing done.
      {"half", "", {}},
      {" half", "", {}},
      {"1x half", "", {}},
      {"-1 half", "", {}},
      {"1234567890123456 half", "", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    CountingHost host;
    WindowControls controls(host, 1480, 940);
    EXPECT_EQ(AnswerWindowMessage(controls, c.message), c.reply) << "[" << c.message << "]";
    EXPECT_EQ(host.calls, c.calls) << "[" << c.message << "]";
  }
}

// The page's script with a stand-in for the web view's channel: it records
// what the page posts and delivers the host's answers when told to.
constexpr const char* kChannel = R"JS(
const listeners = [];
const posted = [];
globalThis.window = { chrome: { webview: {
  addEventListener: (type, listener) => { if (type === 'message') listeners.push(listener); },
  postMessage: (message) => posted.push(message),
} } };
const deliver = (data) => listeners.forEach((listener) => listener({ data }));
)JS";

constexpr const char* kPage = R"JS(
(async () => {
  const settled = [];
  const half = window.velWindow('half').then((answer) => settled.push(['half', answer]));
  const odd = window.velWindow(7).then((answer) => settled.push(['7', answer]));
  const close = window.velWindow('close').then((answer) => settled.push(['close', answer]));
  // Answers out of order, with messages that belong to no call between them.
  deliver('3 {"ok":true,"action":"close"}');
  deliver('99 {"ok":true}');
  deliver({ json: true });
  deliver('1');
  deliver(' 1 x');
  deliver('1 {"ok":true,"mode":"half"}');
  deliver('1 again');
  deliver('2 {"ok":false,"error":"unknown action"}');
  await Promise.all([half, odd, close]);
  console.log(JSON.stringify({ posted, settled, listeners: listeners.length }));
})();
)JS";

TEST(WindowMessageBridge, PageSettlesEachCallWithTheAnswerUnderItsNumber) {
  if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vel-bridge-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "page.js").string();
  std::ofstream(script) << kChannel << kWindowBridgeScript << kPage;
  const std::string out = (dir / "out.txt").string();
  ASSERT_EQ(std::system(("node " + script + " > " + out + " 2>&1").c_str()), 0) << testing::ReadFile(out);
  EXPECT_EQ(testing::ReadFile(out),
            R"({"posted":["1 half","2 7","3 close"],"settled":[["close","{\"ok\":true,\"action\":\"close\"}"],)"
            R"(["half","{\"ok\":true,\"mode\":\"half\"}"],["7","{\"ok\":false,\"error\":\"unknown action\"}"]],)"
            R"("listeners":1})"
            "\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vel::app
