/*
 * Checks that the missing-settings warning prints nothing under the test settings and exactly one
 * line under empty ones.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "fixtures/test_settings.h"
#include "startup/setting_warnings.h"

namespace vel::app {
namespace {

TEST(SettingWarnings, OneLineNamesTheMissingDBINamespace) {
  testing::InstallTestSettings();
  std::ostringstream configured;
  warnMissingSettings(configured);
  EXPECT_EQ(configured.str(), "");

  support::InstallSettings(support::Settings{});
  std::ostringstream bare;
  warnMissingSettings(bare);
  EXPECT_EQ(bare.str(),
            "warning: setting bank.dbi_namespace is not set: the bank's SOAP documents need the DBI service "
            "namespace URI\n");
  // Installed settings are shared by the whole process, so the full set goes back for later tests.
  testing::InstallTestSettings();
}

}  // namespace
}  // namespace vel::app
