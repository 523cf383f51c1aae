// vel-terminal -demo as a process of its own, with a settings file, HOME and
// USERPROFILE of the test's choosing: it ends with exit code 0 with or
// without a bank, names the four saved files, and no configured secret
// reaches its output, its report files or the logs they hold.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/encoding.h"
#include "support/settings.h"
#include "support/strings.h"
#include "testing/child_process.h"
#include "testing/fake_bank_gateway.h"
#include "testing/fake_peer.h"
#include "testing/files.h"
#include "testing/scoped_env.h"

namespace vel::testing {
namespace {

namespace fs = std::filesystem;

const char* const kDemoFiles[] = {"VEL-TIRA-VOVIZAZ-Core-Report.txt", "VEL-TIRA-VOVIZAZ-pain001.xml",
                                  "VEL-TIRA-VOVIZAZ-TBC-SOAP.xml", "VEL-TIRA-VOVIZAZ-Live-Sandbox.json"};
const char* const kSandboxFiles[] = {"TBC-Bank-Sandbox-Report.txt", "TBC-Bank-Sandbox-Report.json",
                                     "TBC-Bank-SOAP-Envelope.xml"};

constexpr char kClientID[] = "DEMOPROCCLIENT000000000000000077";

struct Finished {
  int exit_code = -1;
  std::string out, err;
};

class DemoProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the settings file below counts: no override from the machine.
    for (const auto& spec : support::KnownSettings()) env_.Unset(support::SettingEnvName(spec.key));
    for (const char* name : {"VEL_MTLS_CERT_FILE", "VEL_MTLS_KEY_FILE", "VEL_MTLS_CA_FILE", "VEL_JWS_PRIVATE_KEY_FILE"}) {
      env_.Unset(name);
    }
    env_.Set("HOME", profile_.dir().string());
    env_.Set("VEL_SETTINGS_FILE", (profile_.dir() / "settings.conf").string());

    // Every secret setting gets a value of its own that can be looked for.
    for (const auto& spec : support::KnownSettings()) {
      if (spec.secret) settings_[spec.key] = "Sx" + support::ReplaceAll(spec.key, ".", "") + "9Q";
    }
    settings_[support::setting::kOAuthClientID] = kClientID;
    settings_[support::setting::kWSSEUsername] = "DEMO-PROC-USR";
    settings_[support::setting::kWSSENonce] = "551177";
    settings_[support::setting::kBankSandboxAppID] = "7a1c2e3d-4b5f-4a6b-8c7d-9e0f1a2b3c4d";
    settings_[support::setting::kBankDBINamespace] = "http://dbi.test.invalid/payment-orders";
  }

  // Writes the settings file and runs the terminal with -demo.
  Finished runDemo(const std::string& bank_url) {
    settings_[support::setting::kBankSandboxBaseURL] = bank_url;
    fs::create_directories(profile_.dir());
    std::ofstream conf(profile_.dir() / "settings.conf");
    for (const auto& [key, value] : settings_) conf << key << " = " << value << "\n";
    conf.close();

    const std::string out_path = (profile_.dir() / "stdout.txt").string();
    const std::string err_path = (profile_.dir() / "stderr.txt").string();
    Finished f;
    ChildProcess demo({VEL_TERMINAL_BINARY, "-demo"}, {}, out_path, err_path);
    f.exit_code = demo.WaitExit(std::chrono::minutes(5)).value_or(-1);
    f.out = ReadFile(out_path);
    f.err = ReadFile(err_path);
    return f;
  }

  std::string saved(const char* name) const { return ReadFile((profile_.downloads() / name).string()); }

  std::string savedLine() const {
    std::string line = "SAVED TO DOWNLOADS:";
    for (const char* name : kDemoFiles) line += " " + (profile_.downloads() / name).string();
    return line + "\n";
  }

  // Looks for every secret setting, the client ID in clear, the client
  // credentials as sent and the bank's access token in the process's output
  // and in every file it left in Downloads (the suite's JSON holds its logs).
  void expectNoSecretIn(const Finished& f, const std::string& access_token) const {
    std::vector<std::string> secrets = {
        kClientID,
        support::Base64StdEncode(std::string(kClientID) + ":" + settings_.at(support::setting::kOAuthClientSecret)),
        access_token};
    for (const auto& spec : support::KnownSettings()) {
      if (spec.secret) secrets.push_back(settings_.at(spec.key));
    }
    std::map<std::string, std::string> places = {{"stdout", f.out}, {"stderr", f.err}};
    for (const auto& e : fs::directory_iterator(profile_.downloads())) {
      places[e.path().filename().string()] = ReadFile(e.path().string());
    }
    for (const std::string& secret : secrets) {
      if (secret.empty()) continue;
      for (const auto& [where, text] : places) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << where;
      }
    }
  }

  ScopedEnv env_;
  ScopedProfile profile_{"demo-process"};
  std::map<std::string, std::string> settings_;
};

TEST_F(DemoProcessTest, WithoutABankExitsZeroAndSavesTheFourFiles) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort());
  Finished f = runDemo(closed);
  EXPECT_EQ(f.exit_code, 0) << f.err;
  EXPECT_EQ(f.err, "");
  EXPECT_TRUE(support::HasSuffix(f.out, "--- [SCENARIO 5] Live TBC Bank Sandbox Execution (" + closed + ") ---\n" +
                                            savedLine()))
      << f.out;
  for (const char* name : kDemoFiles) EXPECT_FALSE(saved(name).empty()) << name;
  for (const char* name : kSandboxFiles) EXPECT_FALSE(fs::exists(profile_.downloads() / name)) << name;
  EXPECT_NE(saved(kDemoFiles[3]).find("\"ok\": false"), std::string::npos);
  expectNoSecretIn(f, "");
}

TEST_F(DemoProcessTest, CompleteBankRunLeavesNoSecretBehind) {
  FakeBankGateway gw;
  gw.client_id = kClientID;
  gw.client_secret = settings_[support::setting::kOAuthClientSecret];
  gw.access_token = "AT-demo-process-31337";
  gw.movements = {R"({"movementId":"MV-1","amount":3,"currency":"GEL","statusCode":1})"};
  gw.balances = {{"GEL", R"({"currentBalance":1,"availableBalance":1})"}};
  gw.Start();

  Finished f = runDemo(gw.base());
  EXPECT_EQ(f.exit_code, 0) << f.err;
  EXPECT_NE(f.out.find("  OAuth 2.0 Token  : ACTIVE (scope=bab_accounts bab_transfers, expires_in=3600s)\n"
                       "  Movements Fetched: 1 (total=1)\n" +
                       savedLine()),
            std::string::npos)
      << f.out;
  // The bank was really used: the token was granted and the transfers sent.
  ASSERT_GE(gw.Requests().size(), 9u);
  for (const char* name : kSandboxFiles) EXPECT_FALSE(saved(name).empty()) << name;
  EXPECT_NE(saved(kSandboxFiles[0]).find("Key: DEMO****0077\r\n"), std::string::npos);
  expectNoSecretIn(f, gw.access_token);
}

}  // namespace
}  // namespace vel::testing
