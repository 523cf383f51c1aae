#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "support/settings.h"
#include "support/utf8.h"
#include "testing/scoped_env.h"

namespace vel::support {
namespace {

TEST(Settings, FileThenEnvironmentOverride) {
  const std::string path = ::testing::TempDir() + "/vel-settings-test.conf";
  {
    std::ofstream out(path);
    out << "# comment\n\n bank.sandbox_base_url =  https://sandbox.example.invalid  \n"
        << "wsse.username=file-user\nnot.a.setting = x\nno equals sign here\n";
  }
  auto loaded = Settings::FromFile(path);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded->Get("bank.sandbox_base_url"), "https://sandbox.example.invalid");
  EXPECT_EQ(loaded->UnknownKeys(), std::vector<std::string>{"not.a.setting"});

  {
    testing::ScopedEnv env;
    env.Set("VEL_WSSE_USERNAME", "env-user");
    loaded->ApplyEnvironment();
  }
  EXPECT_EQ(loaded->Get("wsse.username"), "env-user");
  EXPECT_EQ(loaded->Get("wsse.password"), "");
  EXPECT_FALSE(Settings::FromFile(path + ".missing").ok());
}

// The same settings saved by Notepad (a byte-order mark) and by Windows
// PowerShell (UTF-16, either byte order), with Windows line ends.
TEST(Settings, FilesWithAByteOrderMarkOrInUTF16AreRead) {
  const std::string text = "payer.name = შპს ნიმუში \xF0\x9F\x8F\xA6\r\nwsse.username=Иван\r\n";
  auto utf16 = [&](bool little) {
    std::u16string units = u"\uFEFF";
    // The text holds Georgian, Cyrillic and one character beyond the BMP.
    units += u"payer.name = შპს ნიმუში \U0001F3E6\r\nwsse.username=Иван\r\n";
    std::string bytes;
    for (char16_t u : units) {
      const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
      bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"UTF-8", text},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + text},
      {"UTF-16 little-endian", utf16(true)},
      {"UTF-16 big-endian", utf16(false)},
  };
  const std::string path = ::testing::TempDir() + "/vel-settings-encoded.conf";
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << f.bytes;
    auto loaded = Settings::FromFile(path);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->Get("payer.name"), "შპს ნიმუში \xF0\x9F\x8F\xA6");
    EXPECT_EQ(loaded->Get("wsse.username"), "Иван");
    EXPECT_TRUE(loaded->UnknownKeys().empty());
  }
  // A cut or broken UTF-16 file still reads what it holds.
  EXPECT_EQ(TextFileAsUTF8(std::string("\xFF\xFE" "a\0\x00\xD8" "b", 7)), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Settings, EnvironmentNames) {
  EXPECT_EQ(SettingEnvName("bank.sandbox_base_url"), "VEL_BANK_SANDBOX_BASE_URL");
  EXPECT_EQ(SettingEnvName("vault.secret.tbc_gateway"), "VEL_VAULT_SECRET_TBC_GATEWAY");
}

TEST(Settings, DemoFileDefinesOnlyKnownKeysAndEveryOne) {
  auto demo = Settings::FromFile(std::string(VEL_SOURCE_DIR) + "/config/demo-settings.conf");
  ASSERT_TRUE(demo.ok());
  EXPECT_TRUE(demo->UnknownKeys().empty());
  // Left empty on purpose: the officer-side service's book is then a file,
  // its checkpoint beside it in the data folder.
  const std::set<std::string> empty_by_default = {setting::kOfficerDatabaseURL, setting::kOfficerCheckpointFile};
  for (const auto& spec : KnownSettings()) {
    if (!empty_by_default.count(spec.key)) EXPECT_FALSE(demo->Get(spec.key).empty()) << spec.key;
  }
}

}  // namespace
}  // namespace vel::support
