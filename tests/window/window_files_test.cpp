/*
 * Checks where the window's data folder lies and what is written there at each start. The fixture
 * gives each test an empty directory of its own, and the tests steer the folder by changing
 * environment variables, which webviewDataFolder reads again at each call. The tests then run
 * prepareWindowFiles on the result and inspect the disk.
 */
#include "window/window_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "resources/resources.h"
#include "testing/files.h"
#include "testing/scoped_env.h"

namespace vel::app {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& p) {
  // Zeroed first, so a failed stat yields mode 0, which does not match the modes expected below.
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

class WindowFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  const fs::path root_ = fs::temp_directory_path() / ("vel-window-files-" + std::to_string(::getpid()));
  testing::ScopedEnv env_;
};

TEST_F(WindowFilesTest, DataFolderFollowsTheLocalAppDataFolder) {
  env_.Set("LOCALAPPDATA", "/la").Set("XDG_DATA_HOME", "/xdg").Set("HOME", "/home/u");
  EXPECT_EQ(webviewDataFolder(), "/la/VEL-TIRA/webview-georgia-core");
  // Removing the variables one by one shows their precedence: each is consulted only once those
  // before it are gone.
  env_.Unset("LOCALAPPDATA");
  EXPECT_EQ(webviewDataFolder(), "/xdg/VEL-TIRA/webview-georgia-core");
  env_.Unset("XDG_DATA_HOME");
  EXPECT_EQ(webviewDataFolder(), "/home/u/.local/share/VEL-TIRA/webview-georgia-core");
  EXPECT_EQ(windowIconPath("/d"), "/d/icon-terminal-ge.ico");
}

TEST_F(WindowFilesTest, EveryStartCreatesTheFolderAndRewritesTheIcon) {
  env_.Set("LOCALAPPDATA", (root_ / "missing" / "parents").string());
  const std::string folder = webviewDataFolder();
  // The mask can be read only by setting it, so it is put back at once. A mask of 077 would turn
  // the expected 0755 into 0700.
  const mode_t mask = ::umask(022);
  ::umask(mask);

  prepareWindowFiles(folder);
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(modeOf(root_ / "missing"), 0755 & ~mask);
  EXPECT_EQ(modeOf(folder), 0755 & ~mask);
  const std::string icon = windowIconPath(folder);
  EXPECT_EQ(testing::ReadFile(icon), std::string(resources::TerminalIcon()));
  EXPECT_EQ(modeOf(icon), 0644 & ~mask);

  // The temporary stream closes at the end of this statement, so the damage is on disk before the
  // next call.
  std::ofstream(icon, std::ios::trunc) << "damaged";
  prepareWindowFiles(folder);
  EXPECT_EQ(testing::ReadFile(icon), std::string(resources::TerminalIcon()));
}

TEST_F(WindowFilesTest, APlaceWhereNothingCanBeCreatedIsSilent) {
  // A regular file in the way stops even root from making the folder.
  std::ofstream(root_ / "file") << "x";
  env_.Set("LOCALAPPDATA", (root_ / "file").string());
  prepareWindowFiles(webviewDataFolder());
  EXPECT_TRUE(fs::is_regular_file(root_ / "file"));
  EXPECT_FALSE(fs::exists(windowIconPath(webviewDataFolder())));
}

}  // namespace
}  // namespace vel::app
