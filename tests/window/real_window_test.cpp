// vel-terminal in window mode on a virtual X server: the window, its icon,
// the page's velWindow function, the ways the window closes, and the page's
// local storage across runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "testing/child_process.h"
#include "testing/files.h"
#include "window/window_test_page.h"
#include "window/xvfb.h"
// Last: Xlib's macros (Success, Status, Bool) would break the headers above.
#include "window/x_client.h"

namespace vel::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string kTitle = "VEL-TIRA Vovizaz · საქართველოს კლიენტის ტერმინალი (₾ GEL / ISO 20022 / TBC Bank)";
constexpr int kWorkAreaHeight = 1017;  // a 63-pixel panel under a 1920 × 1080 screen
// Starting a web view for the first time on a loaded machine takes a while;
// every later step is quick.
constexpr seconds kStartup{30};
constexpr seconds kStep{5};

// Whether some file in the folder comes to hold the text within the time.
bool waitForFileHolding(const fs::path& folder, const std::string& text, seconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  do {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (ReadFile(it->path().string()).find(text) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(milliseconds(100));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

class RealWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("vel-real-window-" + std::to_string(::getpid())));
    fs::remove_all(*dir_);
    fs::create_directories(*dir_ / "runtime");
    fs::permissions(*dir_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    xvfb_ = new Xvfb(*dir_);
    if (!xvfb_->display().empty()) {
      x_ = new XClient(xvfb_->display());
      if (x_->ok()) x_->AdvertiseWorkArea(1920, kWorkAreaHeight);
    }
  }
  static void TearDownTestSuite() {
    delete x_;
    delete xvfb_;
    fs::remove_all(*dir_);
    delete dir_;
  }

  void SetUp() override {
    if (xvfb_->display().empty() || !x_->ok()) {
      GTEST_SKIP() << "Xvfb could not start a virtual X server here, so no real window can be tested";
    }
  }

  // Starts the terminal in window mode on the test page's port.
  std::unique_ptr<ChildProcess> startTerminal(const std::string& local_app_data) {
    ++runs_;
    out_path_ = (*dir_ / ("stdout-" + std::to_string(runs_))).string();
    const ChildProcess::EnvChanges env = {
        {"DISPLAY", xvfb_->display()},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"GDK_BACKEND", "x11"},
        {"LOCALAPPDATA", local_app_data},
        {"HOME", dir_->string()},
        {"XDG_RUNTIME_DIR", (*dir_ / "runtime").string()},
        {"NO_AT_BRIDGE", "1"},  // no accessibility bus to look for
    };
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{VEL_TERMINAL_BINARY, "-port", std::to_string(page_.port())}, env, out_path_,
        (*dir_ / ("stderr-" + std::to_string(runs_))).string());
  }

  nlohmann::json hello() {
    auto r = page_.NextReport("hello", kStartup);
    EXPECT_TRUE(r.has_value()) << "the page never reported; stderr:\n"
                               << ReadFile((*dir_ / ("stderr-" + std::to_string(runs_))).string());
    return r.value_or(nlohmann::json::object());
  }

  std::string answer(const std::string& action) {
    page_.Send(action);
    auto r = page_.NextReport("answer", kStep);
    if (!r) return "no answer to " + action;
    EXPECT_EQ((*r)["action"], action);
    EXPECT_EQ((*r)["type"], "string") << action;
    return (*r)["answer"].is_string() ? (*r)["answer"].get<std::string>() : r->dump();
  }

  static fs::path* dir_;
  static Xvfb* xvfb_;
  static XClient* x_;
  WindowTestPage page_;
  std::string out_path_;
  int runs_ = 0;
};

fs::path* RealWindowTest::dir_ = nullptr;
Xvfb* RealWindowTest::xvfb_ = nullptr;
XClient* RealWindowTest::x_ = nullptr;

TEST_F(RealWindowTest, WindowObeysThePageAndKeepsItsStorage) {
  const std::string app_data = (*dir_ / "appdata").string();
  const XGeometry standard{220, (kWorkAreaHeight - 940) / 2, 1480, 940};
  {
    auto terminal = startTerminal(app_data);
    ASSERT_TRUE(terminal->started());
    nlohmann::json h = hello();
    EXPECT_EQ(h["binding"], "function");
    EXPECT_EQ(h["stored"], nullptr);
    EXPECT_EQ(h["unhashed_ran"], false) << "the page's security policy was not in force";
    EXPECT_TRUE(std::regex_search(ReadFile(out_path_),
                                  std::regex("^VEL-TIRA Vovizaz client terminal at http://127\\.0\\.0\\.1:" +
                                             std::to_string(page_.port()) + "/client-ge\\?v=\\d{14}\n")))
        << ReadFile(out_path_);

    auto window = x_->WaitForWindow(kTitle, kStep);
    ASSERT_TRUE(window.has_value()) << "no window titled " << kTitle;
    // Centred in the part of the screen the desktop leaves for windows.
    EXPECT_EQ(x_->WaitForGeometry(*window, standard, kStep), standard);
    EXPECT_EQ(x_->IconSizes(*window), (std::vector<std::pair<long, long>>{{48, 48}, {16, 16}}));

    EXPECT_EQ(answer("Minimize"), R"({"ok":false,"error":"unknown action"})");
    EXPECT_EQ(answer("minimize"), R"({"ok":true,"action":"minimize"})");
    EXPECT_EQ(answer("half"), R"({"ok":true,"mode":"half"})");
    const XGeometry half{0, 0, 960, kWorkAreaHeight};
    EXPECT_EQ(x_->WaitForGeometry(*window, half, kStep), half);
    EXPECT_EQ(answer("restore"), R"({"ok":true,"mode":"standard"})");
    const XGeometry restored{220, 70, 1480, 940};
    EXPECT_EQ(x_->WaitForGeometry(*window, restored, kStep), restored);

    // WebKit writes local storage to disk about a second after a change,
    // into the terminal's data folder.
    EXPECT_TRUE(waitForFileHolding(fs::path(app_data) / "VEL-TIRA" / "webview-georgia-core" / "localstorage",
                                   "vel.window.test", seconds(10)));
    page_.Send("close");
    EXPECT_EQ(terminal->WaitExit(kStep), 0) << "\"close\" did not end the window loop";
  }
  {
    auto terminal = startTerminal(app_data);
    nlohmann::json h = hello();
    EXPECT_EQ(h["stored"], "kept");
    auto window = x_->WaitForWindow(kTitle, kStep);
    ASSERT_TRUE(window.has_value());
    x_->RequestClose(*window);
    EXPECT_EQ(terminal->WaitExit(kStep), 0) << "closing through the window manager did not end the loop";
  }
}

TEST_F(RealWindowTest, OpensWithTheDefaultIconWhereNoDataFolderCanBeMade) {
  // A regular file where the folder should go: nothing can be created under
  // it, not even by root, for whom a read-only folder is no obstacle.
  const fs::path blocked = *dir_ / "not-a-folder";
  std::ofstream(blocked) << "x";
  auto terminal = startTerminal(blocked.string());
  nlohmann::json h = hello();
  EXPECT_EQ(h["binding"], "function");
  auto window = x_->WaitForWindow(kTitle, kStep);
  ASSERT_TRUE(window.has_value());
  EXPECT_TRUE(x_->IconSizes(*window).empty());
  page_.Send("close");
  EXPECT_EQ(terminal->WaitExit(kStep), 0);
}

}  // namespace
}  // namespace vel::testing
