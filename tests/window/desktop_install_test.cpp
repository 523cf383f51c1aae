// The desktop installation as a packager runs it: staged under DESTDIR, the
// executable, a valid desktop entry and the themed icons; uninstall takes
// exactly those away.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "testing/child_process.h"
#include "testing/files.h"

namespace vel::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty scratch path: "stage" under it receives the installed tree, "out" and
// "err" the output of the commands run.
class DesktopInstallTest : public ::testing::Test {
 protected:
  // Also clears what an earlier process with the same ID may have left. The folder itself is not
  // created here; the test does that before its first run.
  void SetUp() override { fs::remove_all(dir_); }
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the exit code, or -1 if there is none within 30 seconds. Each call uses the same
  // output files, so read them before the next run.
  int run(const std::vector<std::string>& argv) {
    ChildProcess p(argv, {{"DESTDIR", (dir_ / "stage").string()}, {"PREFIX", "/opt/vel"}, {"BINARY", VEL_TERMINAL_BINARY}},
                   (dir_ / "out").string(), (dir_ / "err").string());
    return p.WaitExit(std::chrono::seconds(30)).value_or(-1);
  }

  // Paths relative to the stage, without directories, so empty folders left after an uninstall
  // make no difference.
  std::set<std::string> stagedFiles() const {
    std::set<std::string> files;
    // The recursive iterator throws on a missing folder, so nothing staged is answered with an
    // empty set.
    if (!fs::exists(dir_ / "stage")) return files;
    for (const auto& e : fs::recursive_directory_iterator(dir_ / "stage")) {
      if (!e.is_directory()) files.insert(fs::relative(e.path(), dir_ / "stage").string());
    }
    return files;
  }

  // The process ID keeps test processes running at the same time out of each other's folders.
  const fs::path dir_ = fs::temp_directory_path() / ("vel-desktop-install-" + std::to_string(::getpid()));
  const std::string script_ = std::string(VEL_SOURCE_DIR) + "/scripts/desktop-install.sh";
};

TEST_F(DesktopInstallTest, InstallsEntryAndIconsAndUninstallTakesExactlyThoseAway) {
  const fs::path apps = dir_ / "stage/opt/vel/share/applications";
  fs::create_directories(apps);
  // Another program's entry in the same folder, which must survive both install and uninstall.
  std::ofstream(apps / "someone-else.desktop") << "[Desktop Entry]\n";

  ASSERT_EQ(run({"bash", script_, "install"}), 0) << ReadFile((dir_ / "err").string());
  std::set<std::string> expected = {"opt/vel/bin/vel-terminal", "opt/vel/share/applications/vel-terminal.desktop",
                                    "opt/vel/share/applications/someone-else.desktop",
                                    "opt/vel/share/icons/hicolor/scalable/apps/vel-terminal.svg"};
  for (int size : {16, 32, 48, 64, 256}) {
    const std::string side = std::to_string(size);
    const std::string png = "opt/vel/share/icons/hicolor/" + side + "x" + side + "/apps/vel-terminal.png";
    expected.insert(png);
    // The PNG header's width (big-endian, at byte 16) matches the theme folder.
    const std::string bytes = ReadFile((dir_ / "stage" / png).string());
    // Signature (8 bytes), chunk length and type (8), width (4) and height (4) make 24.
    ASSERT_GE(bytes.size(), 24u) << png;
    // The low two bytes of the width are enough: 256 is stored as 00 00 01 00, giving 1 << 8 | 0.
    EXPECT_EQ((static_cast<unsigned char>(bytes[18]) << 8) | static_cast<unsigned char>(bytes[19]), size) << png;
  }
  // Comparing whole sets makes an unexpected extra file fail as surely as a missing one.
  EXPECT_EQ(stagedFiles(), expected);

  const fs::path binary = dir_ / "stage/opt/vel/bin/vel-terminal";
  EXPECT_EQ(fs::status(binary).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
  EXPECT_EQ(fs::file_size(binary), fs::file_size(VEL_TERMINAL_BINARY));

  const fs::path entry = apps / "vel-terminal.desktop";
  const std::string text = ReadFile(entry.string());
  // The newline in each string pins the end of the line, so Exec with added arguments would not
  // match.
  for (const char* line : {"Exec=vel-terminal\n", "Icon=vel-terminal\n", "Categories=Office;Finance;\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(run({"desktop-file-validate", entry.string()}), 0) << ReadFile((dir_ / "out").string());

  ASSERT_EQ(run({"bash", script_, "uninstall"}), 0) << ReadFile((dir_ / "err").string());
  EXPECT_EQ(stagedFiles(), std::set<std::string>{"opt/vel/share/applications/someone-else.desktop"});
}

}  // namespace
}  // namespace vel::testing
