#include "m2m/bank_profiles.h"

#include <gtest/gtest.h>

#include "support/settings.h"

namespace vel::m2m {
namespace {

class BankProfiles : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = *support::CurrentSettings(); }
  void TearDown() override { support::InstallSettings(saved_); }
  support::Settings saved_;
};

TEST_F(BankProfiles, URLsComeFromTheDeploymentsHosts) {
  support::Settings s;
  s.Set("bank.sandbox_base_url", "https://tbc-sandbox.example.invalid");
  s.Set("profile.tbc_bank.production_host", "tbc.example.invalid");
  s.Set("profile.tbc_bank.notes", "portal note");
  s.Set("profile.bog_bonline.sandbox_host", "bog-test.example.invalid");
  s.Set("bog.production_host", "bog.example.invalid");
  s.Set("profile.basisbank.production_host", "basis.example.invalid");
  support::InstallSettings(s);

  auto profiles = BankConnectionProfiles();
  ASSERT_EQ(profiles.size(), 9u);
  std::string ids;
  for (const auto& p : profiles) ids += p.ProfileID + " ";
  EXPECT_EQ(ids, "TBC_BANK BOG_BONLINE LIBERTY_BANK BASISBANK PROCREDIT_GE CREDO_BANK TERABANK PASHA_BANK_GE "
                 "CUSTOM_BANK ");

  EXPECT_EQ(profiles[0].SandboxURL, "https://tbc-sandbox.example.invalid");
  EXPECT_EQ(profiles[0].ProductionURL, "https://tbc.example.invalid:8443");
  EXPECT_EQ(profiles[0].Notes, "portal note");
  EXPECT_EQ(profiles[1].SandboxURL, "https://bog-test.example.invalid/bonline/v2/iso20022");
  EXPECT_EQ(profiles[1].ProductionURL, "https://bog.example.invalid/bonline/v2/iso20022");
  EXPECT_EQ(profiles[3].SandboxURL, "");  // host not configured
  EXPECT_EQ(profiles[3].ProductionURL, "https://basis.example.invalid/corp/v1");
  EXPECT_EQ(profiles[8].SandboxURL, "http://127.0.0.1:8080/api/messages");
  EXPECT_EQ(profiles[8].ProductionURL, "https://127.0.0.1:8443/api/messages");
  EXPECT_EQ(profiles[7].BankNameKA, "სს პაშა ბანკი საქართველო");
  EXPECT_EQ(profiles[2].Notes, "Liberty Bank Corporate ISO 20022 pain.001 & Montran ATS Bridge");
  EXPECT_EQ(profiles[4].AuthMode, "MTLS_CLIENT_CERT");
}

TEST_F(BankProfiles, EveryHostSettingIsKnownAndNoneIsSecret) {
  for (const auto& key : BankProfileSettingKeys()) {
    bool known = false;
    for (const auto& spec : support::KnownSettings()) {
      if (key == spec.key) {
        known = true;
        EXPECT_FALSE(spec.secret) << key;
      }
    }
    EXPECT_TRUE(known) << key;
  }
  EXPECT_EQ(BankProfileSettingKeys().size(), 17u);
}

}  // namespace
}  // namespace vel::m2m
