// Saving files into the Downloads folder of the user's profile.
#include "client/downloads.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "testing/files.h"
#include "testing/scoped_env.h"
#include "testing/system_traits.h"

namespace vel::bank {
namespace {

namespace fs = std::filesystem;

class DownloadsTest : public ::testing::Test {
 protected:
  fs::path downloads() const { return profile_.downloads(); }

  testing::ScopedProfile profile_{"downloads"};
  testing::ScopedEnv env_;
};

TEST_F(DownloadsTest, OnlyTheBaseNameIsKeptAsANameEverySystemHolds) {
  struct Case {
    std::string given, saved_as;
  };
  const std::vector<Case> cases = {
      {"..\\x\\report.xml", "report.xml"},
      {"../../etc/passwd", "passwd"},
      {"  C:\\Users\\acc\\Desktop\\pain001.xml  ", "pain001.xml"},
      {"c:order.xml", "order.xml"},
      {"folder/inner/", "inner"},
      {"", "VEL-TIRA-Vovizaz-Export.xml"},
      {"   ", "VEL-TIRA-Vovizaz-Export.xml"},
      {"dir/.", "VEL-TIRA-Vovizaz-Export.xml"},
      {"Счёт №5.txt", "Счёт №5.txt"},
      // Names Windows refuses, keeps for its devices or would save under
      // another name become names it holds as they are; Linux saves the
      // same names, so a file keeps its name between the systems.
      {"a<b>c:d\"e|f?g*h.xml", "a_b_c_d_e_f_g_h.xml"},
      {"invoice.xml.", "invoice.xml"},
      {"invoice. . ", "invoice"},
      {"..", "VEL-TIRA-Vovizaz-Export.xml"},
      {" ... ", "VEL-TIRA-Vovizaz-Export.xml"},
      {"NUL.xml", "_NUL.xml"},
      {"con", "_con"},
      {"Com1.tar.gz", "_Com1.tar.gz"},
      {"lpt9", "_lpt9"},
      {"aux .txt", "_aux .txt"},
      {"COM0.xml", "COM0.xml"},
      {"CONSOLE.xml", "CONSOLE.xml"},
      {"nul-report.xml", "nul-report.xml"},
      {"ანგარიში: №5?.xml", "ანგარიში_ №5_.xml"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.given);
    auto path = SaveArbitraryFileToDownloads(tc.given, "body of " + tc.saved_as);
    ASSERT_TRUE(path.ok()) << path.message();
    EXPECT_EQ(*path, (downloads() / support::PathFromUTF8(tc.saved_as)).u8string());
    EXPECT_EQ(testing::ReadFile(*path), "body of " + tc.saved_as);
  }
  // Nothing was written outside the Downloads folder.
  size_t outside = 0;
  for (const auto& e : fs::recursive_directory_iterator(profile_.dir())) {
    if (e.is_regular_file() && e.path().parent_path() != downloads()) ++outside;
  }
  EXPECT_EQ(outside, 0u);
}

TEST_F(DownloadsTest, SavingAgainReplacesTheFileWithMode0644) {
  ASSERT_TRUE(SaveArbitraryFileToDownloads("a.xml", "a much longer first version").ok());
  auto second = SaveArbitraryFileToDownloads("a.xml", "second");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(testing::ReadFile(*second), "second");
  if (!testing::kFilesHaveModeBits) GTEST_SKIP() << "files here have no POSIX mode bits to compare with 0644";
  struct stat st {};
  ASSERT_EQ(::stat(second->c_str(), &st), 0);
  ::mode_t umask_now = ::umask(0);
  ::umask(umask_now);
  EXPECT_EQ(st.st_mode & 0777, 0644 & ~umask_now);
}

TEST_F(DownloadsTest, FailuresAreReturned) {
  env_.Unset("USERPROFILE").Unset("HOME");
  EXPECT_EQ(SaveArbitraryFileToDownloads("a.xml", "x").message(), "USERPROFILE environment variable not set");

  env_.Set("USERPROFILE", profile_.dir().string());
  // A folder of that name is in the way: it cannot be written as a file.
  fs::create_directories(downloads() / "taken.xml");
  auto dir = SaveArbitraryFileToDownloads("taken.xml", "x");
  const std::string opening = "open " + (downloads() / "taken.xml").string() + ": ";
  if (testing::kReasonsAreLinuxTexts) {
    EXPECT_EQ(dir.message(), opening + "Is a directory");
  } else {
    EXPECT_GT(dir.message().size(), opening.size());
    EXPECT_EQ(dir.message().substr(0, opening.size()), opening);
  }

  fs::remove_all(profile_.dir());
  fs::create_directories(profile_.dir());
  std::ofstream(downloads()) << "a file where the folder should be";
  EXPECT_EQ(SaveArbitraryFileToDownloads("a.xml", "x").message().rfind("mkdir ", 0), 0u);
}

TEST_F(DownloadsTest, ConcurrentSavesOfOneNameNeverLeaveAMixedOrPartFile) {
  // Two report runs at once write the same names; whoever reads the file
  // meanwhile (or afterwards) must find one whole version; Windows may
  // refuse a reader the file for the moment of a replacement.
  const std::string a(1 << 18, 'a');
  const std::string b(3 << 17, 'b');
  auto whole = [&](const std::string& got) { return got == a || got == b; };
  ASSERT_TRUE(SaveArbitraryFileToDownloads("same.json", a).ok());
  const std::string path = (downloads() / "same.json").string();

  std::vector<std::thread> writers;
  for (const std::string* content : {&a, &b}) {
    writers.emplace_back([content] {
      for (int i = 0; i < 40; ++i) (void)SaveArbitraryFileToDownloads("same.json", *content);
    });
  }
  size_t torn = 0, unopenable = 0;
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(support::PathFromUTF8(path), std::ios::binary);
    if (!in) {
      ++unopenable;
      continue;
    }
    std::stringstream got;
    got << in.rdbuf();
    if (!whole(got.str())) ++torn;
  }
  for (auto& w : writers) w.join();
  EXPECT_EQ(torn, 0u);
  if (testing::kReplacedFilesStayOpenable) EXPECT_EQ(unopenable, 0u);
  EXPECT_LT(unopenable, 200u);
  EXPECT_TRUE(whole(testing::ReadFile(path)));
  // No temporary file stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(downloads()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vel::bank
