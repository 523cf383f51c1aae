// Window mode with no display, and browser mode, as processes: the page
// opens through the desktop's URL opener (a stand-in here), the URL line is
// printed, and the server goes on answering.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "resources/resources.h"
#include "testing/child_process.h"
#include "testing/fake_peer.h"
#include "testing/files.h"

namespace vel::testing {
namespace {

namespace fs = std::filesystem;

class FallbackProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    // Records the arguments it was given, as the browser would get them.
    const fs::path opener = dir_ / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (dir_ / "opened.tmp").string() << "'\nmv '"
                          << (dir_ / "opened.tmp").string() << "' '" << (dir_ / "opened").string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& args, int port) {
    std::vector<std::string> argv = {VEL_TERMINAL_BINARY, "-port", std::to_string(port)};
    argv.insert(argv.end(), args.begin(), args.end());
    const char* path = std::getenv("PATH");
    const ChildProcess::EnvChanges env = {
        {"DISPLAY", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"PATH", (dir_ / "bin").string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")},
        {"LOCALAPPDATA", (dir_ / "appdata").string()},
        {"HOME", dir_.string()},
    };
    return std::make_unique<ChildProcess>(argv, env, (dir_ / "stdout").string(), (dir_ / "stderr").string());
  }

  // What the URL opener was given, once it has run.
  std::string opened(std::chrono::seconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!fs::exists(dir_ / "opened") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ReadFile((dir_ / "opened").string());
  }

  const fs::path dir_ = fs::temp_directory_path() / ("vel-fallback-" + std::to_string(::getpid()));
};

TEST_F(FallbackProcessTest, PageOpensInTheBrowserAndTheServerKeepsServing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool writes_icon;
  };
  const Case cases[] = {{"window mode without a display", {}, true}, {"browser mode", {"-browser"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "opened");
    fs::remove_all(dir_ / "appdata");
    const int port = UnusedLoopbackPort();
    auto terminal = start(c.args, port);
    ASSERT_TRUE(terminal->started());

    const std::string url_pattern = "http://127\\.0\\.0\\.1:" + std::to_string(port) + "/client-ge\\?v=\\d{14}";
    const std::string url = opened(std::chrono::seconds(15));
    EXPECT_TRUE(std::regex_match(url, std::regex(url_pattern + "\n"))) << "[" << url << "]";
    EXPECT_EQ(ReadFile((dir_ / "stdout").string()), "VEL-TIRA Vovizaz client terminal at " + url);

    // Still serving a while after the page was handed over.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(terminal->Running()) << ReadFile((dir_ / "stderr").string());
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/api/ge/banks");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);

    // Window mode writes its icon before it tries for a window.
    const fs::path icon = dir_ / "appdata" / "VEL-TIRA" / "webview-georgia-core" / "icon-terminal-ge.ico";
    EXPECT_EQ(fs::exists(icon), c.writes_icon);
    if (c.writes_icon) {
      EXPECT_EQ(ReadFile(icon.string()), std::string(resources::TerminalIcon()));
    }
    terminal->Kill();
  }
}

// A copy started while another one serves the page shows that page and, not
// serving it itself, has nothing to stay alive for.
TEST_F(FallbackProcessTest, ACopyThatDoesNotServeThePageEndsOnceItIsOpened) {
  httplib::Server other_copy;
  other_copy.Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("[]", "text/plain"); });
  const int port = other_copy.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { other_copy.listen_after_bind(); });

  auto terminal = start({}, port);
  ASSERT_TRUE(terminal->started());
  EXPECT_EQ(terminal->WaitExit(std::chrono::seconds(30)), 0) << ReadFile((dir_ / "stderr").string());
  EXPECT_TRUE(std::regex_match(opened(std::chrono::seconds(5)),
                               std::regex("http://127\\.0\\.0\\.1:" + std::to_string(port) + "/client-ge\\?v=\\d{14}\n")));
  other_copy.stop();
  serving.join();
}

}  // namespace
}  // namespace vel::testing
