// The -demo verification suite: report on standard output and in Downloads,
// the four files and the closing "SAVED TO DOWNLOADS:" line, offline and
// against a fake gateway. Everything is written into a temporary profile.
#include "verification/verification_suite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "bank/bank_settings.h"
#include "startup/startup.h"
#include "support/json.h"
#include "support/strings.h"
#include "testing/fake_bank_gateway.h"
#include "testing/fake_peer.h"
#include "testing/files.h"
#include "testing/scoped_env.h"

namespace vel::app {
namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"VEL-TIRA-VOVIZAZ-Core-Report.txt", "VEL-TIRA-VOVIZAZ-pain001.xml",
                              "VEL-TIRA-VOVIZAZ-TBC-SOAP.xml", "VEL-TIRA-VOVIZAZ-Live-Sandbox.json"};

class VerificationSuiteTest : public ::testing::Test {
 protected:
  void SetUp() override { env_.Unset("http_proxy").Unset("all_proxy").Unset("VEL_MTLS_CERT_FILE"); }

  std::string file(const std::string& name) const {
    return testing::ReadFile((profile_.downloads() / name).string());
  }

  // The configured secrets appear in no file and not on standard output.
  void expectNoSecret(const std::string& out) const {
    for (const char* secret : {testing::kCfgClientSecret, testing::kCfgPassword, testing::kCfgClientID}) {
      EXPECT_EQ(out.find(secret), std::string::npos) << secret;
      for (const auto& e : fs::directory_iterator(profile_.downloads())) {
        EXPECT_EQ(testing::ReadFile(e.path().string()).find(secret), std::string::npos)
            << secret << " in " << e.path();
      }
    }
  }

  testing::ScopedEnv env_;
  testing::ScopedProfile profile_{"verification"};
};

TEST_F(VerificationSuiteTest, DemoOptionRunsOfflineAndWinsOverServing) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort());
  testing::InstallBankSettings(closed);
  // The port is taken: serving on it would stop with exit code 1.
  testing::FakePeer taken;
  taken.Start();

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = RunTerminal({"-headless", "-browser", "-port", std::to_string(taken.port()), "-demo"});
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(err, "");

  std::vector<std::string> lines = support::Split(out, "\n");
  ASSERT_EQ(lines.size(), 12u) << out;
  EXPECT_EQ(lines[0], std::string(80, '='));
  EXPECT_EQ(lines[1], "  VEL-TIRA VOVIZAZ — INDEPENDENT CORE & TBC SANDBOX VERIFICATION REPORT");
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(  Timestamp: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d))")))
      << lines[2];
  EXPECT_EQ(lines[3], std::string(80, '='));
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "--- [SCENARIO 1] Germany (EUR) Cross-Border CBPR+ & TBC Foreign Currency ---");
  EXPECT_TRUE(std::regex_match(lines[6], std::regex(R"(  Signal           : (GREEN|YELLOW|RED) \(CanRelease: (true|false)\))")))
      << lines[6];
  // The Vovizazn-script name comes out in Latin letters.
  EXPECT_TRUE(std::regex_match(lines[7], std::regex(R"(  Debtor NameLatin : [ -~]*[A-Za-z][ -~]*)"))) << lines[7];
  EXPECT_EQ(lines[8], "  TBC Order Type   : myg:TransferToOtherBankForeignCurrencyPaymentOrderIo");
  EXPECT_EQ(lines[9], "--- [SCENARIO 5] Live TBC Bank Sandbox Execution (" + closed + ") ---");
  std::string saved = "SAVED TO DOWNLOADS:";
  for (const char* name : kFiles) saved += " " + (profile_.downloads() / name).string();
  EXPECT_EQ(lines[10], saved);
  EXPECT_EQ(lines[11], "");

  // The saved report is what was printed, up to the scenario's last line.
  EXPECT_EQ(file(kFiles[0]), out.substr(0, out.find("SAVED TO DOWNLOADS:")));
  const std::string pain001 = file(kFiles[1]);
  EXPECT_TRUE(support::HasPrefix(pain001, "<?xml")) << pain001.substr(0, 80);
  EXPECT_NE(pain001.find("<MsgId>VEL-GE-20261015-DE01</MsgId>"), std::string::npos);
  EXPECT_NE(pain001.find("COBADEFFXXX"), std::string::npos);
  const std::string soap = file(kFiles[2]);
  EXPECT_NE(soap.find("<wsse:Username>CFG-USER-001</wsse:Username>"), std::string::npos);
  EXPECT_NE(soap.find("myg:TransferToOtherBankForeignCurrencyPaymentOrderIo"), std::string::npos);
  // The live suite's own report, with the reason it stopped.
  auto live = json::Parse(file(kFiles[3]));
  ASSERT_TRUE(live.ok());
  EXPECT_EQ((*live)["ok"], false);
  EXPECT_TRUE(support::HasPrefix((*live)["error"].get<std::string>(), "OAuth2 request failed: Post ")) << *live;
  // Only a complete sandbox run leaves its own three files.
  EXPECT_EQ(std::distance(fs::directory_iterator(profile_.downloads()), fs::directory_iterator()), 4);
  expectNoSecret(out);
}

TEST_F(VerificationSuiteTest, ReachableGatewayAddsTheTokenAndMovementLines) {
  testing::FakeBankGateway gw;
  gw.client_id = testing::kCfgClientID;
  gw.client_secret = testing::kCfgClientSecret;
  gw.movements = {R"({"movementId":"MV-1","amount":3,"currency":"GEL","statusCode":1})",
                  R"({"movementId":"MV-2","amount":4,"currency":"EUR","statusCode":2})"};
  gw.Start();
  testing::InstallBankSettings(gw.base());

  ::testing::internal::CaptureStdout();
  runFullVerificationSuite();
  const std::string out = ::testing::internal::GetCapturedStdout();

  const std::string report = file(kFiles[0]);
  EXPECT_TRUE(support::HasSuffix(report,
                                 "  OAuth 2.0 Token  : ACTIVE (scope=bab_accounts bab_transfers, expires_in=3600s)\n"
                                 "  Movements Fetched: 3 (total=3)\n"))
      << report;
  EXPECT_EQ(out.substr(0, report.size()), report);
  // The demo asked from 2026-06-01, so the first read is the first page.
  ASSERT_GE(gw.Requests().size(), 2u);
  EXPECT_EQ(gw.Requests()[1].target, "/bab/v1/accounts/movements?PageIndex=0&PageSize=100");
  auto live = json::Parse(file(kFiles[3]));
  ASSERT_TRUE(live.ok());
  EXPECT_EQ((*live)["ok"], true);
  for (const char* name : {"TBC-Bank-Sandbox-Report.txt", "TBC-Bank-Sandbox-Report.json", "TBC-Bank-SOAP-Envelope.xml"}) {
    EXPECT_TRUE(fs::exists(profile_.downloads() / name)) << name;
  }
  expectNoSecret(out);
}

}  // namespace
}  // namespace vel::app
