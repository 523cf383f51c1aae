/*
 * Checks how settings are read from a file, overridden from the environment and matched against
 * the known keys. The last test holds the demo file to the known list in both directions: a new
 * setting needs a value there or a place among the deliberately empty ones.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "support/settings.h"
#include "testing/scoped_env.h"

namespace vel::support {
namespace {

TEST(Settings, FileThenEnvironmentOverride) {
  const std::string path = ::testing::TempDir() + "/vel-settings-test.conf";
  {
    std::ofstream out(path);
    // Blanks around key and value are dropped, and the comment, the empty line and the line
    // without an equals sign must not be reported as unknown keys.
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
    // The override is stored in the object, so the check after this scope still sees env-user in
    // place of file-user.
    loaded->ApplyEnvironment();
  }
  EXPECT_EQ(loaded->Get("wsse.username"), "env-user");
  EXPECT_EQ(loaded->Get("wsse.password"), "");
  EXPECT_FALSE(Settings::FromFile(path + ".missing").ok());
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
