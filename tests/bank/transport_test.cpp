// The bank transport: defaults, the token call against a fake gateway, body
// limits, proxy, cancellation and mutual TLS.
#include "transport/transport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "bank/bank_settings.h"
#include "support/encoding.h"
#include "testing/fake_peer.h"
#include "testing/files.h"
#include "testing/scoped_env.h"

namespace vel::bank {
namespace {

using testing::FakePeer;
using testing::Reply;

const char kTokenJSON[] =
    R"({"access_token":"tok-123","token_type":"Bearer","expires_in":3600,"scope":"bab_accounts bab_transfers","issued_at":1760000000})";

std::string fixture(const std::string& name) { return std::string(VEL_SOURCE_DIR) + "/tests/fixtures/tls/" + name; }

class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::InstallBankSettings("http://sandbox.example.invalid/");
    env_.Unset("VEL_MTLS_CERT_FILE").Unset("VEL_MTLS_KEY_FILE").Unset("VEL_MTLS_CA_FILE");
    env_.Unset("http_proxy").Unset("https_proxy").Unset("HTTPS_PROXY").Unset("all_proxy").Unset("ALL_PROXY");
    env_.Unset("no_proxy").Unset("NO_PROXY");
  }

  // A config that talks to `base` and collects its log lines.
  Config configFor(const std::string& base) {
    Config c;
    c.BaseURL = base;
    c.Logf = [this](const std::string& line) { logs_.push_back(line); };
    return c;
  }

  testing::ScopedEnv env_;
  std::vector<std::string> logs_;
};

// The configured credentials fill in only for the configured sandbox
// gateway; any other gateway keeps what the caller gave, and nothing more.
TEST_F(TransportTest, DefaultsAreCompletedInOrder) {
  struct Case {
    const char* name;
    Config given;
    std::string base_url, client_id, api_key;
    bool configured_gateway = true;
  };
  auto with = [](auto set) {
    Config c;
    set(c);
    return c;
  };
  const std::vector<Case> cases = {
      {"nothing given", Config{}, "http://sandbox.example.invalid", testing::kCfgClientID, testing::kCfgClientID},
      {"configured base URL with blanks, capitals and slashes",
       with([](Config& c) { c.BaseURL = "  HTTP://Sandbox.example.invalid//  "; }), "HTTP://Sandbox.example.invalid",
       testing::kCfgClientID, testing::kCfgClientID},
      {"another gateway", with([](Config& c) { c.BaseURL = "https://gw.example.invalid/"; }),
       "https://gw.example.invalid", "", "", false},
      {"the sandbox host on another port", with([](Config& c) { c.BaseURL = "http://sandbox.example.invalid:8443"; }),
       "http://sandbox.example.invalid:8443", "", "", false},
      {"another gateway, the caller's API key",
       with([](Config& c) {
         c.BaseURL = "http://127.0.0.1:9";
         c.APIKey = "own-key";
       }),
       "http://127.0.0.1:9", "own-key", "own-key", false},
      {"only the API key", with([](Config& c) { c.APIKey = " app-key-7 "; }), "http://sandbox.example.invalid",
       "app-key-7", " app-key-7 "},
      {"only the client ID", with([](Config& c) { c.ClientID = "client-9"; }), "http://sandbox.example.invalid",
       "client-9", "client-9"},
      {"blank client ID and API key", with([](Config& c) {
         c.ClientID = "  ";
         c.APIKey = "\t";
       }),
       "http://sandbox.example.invalid", testing::kCfgClientID, testing::kCfgClientID},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Transport t = NewTransport(tc.given);
    EXPECT_EQ(t.Settings().BaseURL, tc.base_url);
    EXPECT_EQ(t.Settings().ClientID, tc.client_id);
    EXPECT_EQ(t.Settings().APIKey, tc.api_key);
    EXPECT_EQ(t.Settings().SOAPPath, "/dbi/dbiService");
    auto configured = [&](const char* value) { return tc.configured_gateway ? std::string(value) : std::string(); };
    EXPECT_EQ(t.Settings().ClientSecret, configured(testing::kCfgClientSecret));
    EXPECT_EQ(t.Settings().Username, configured(testing::kCfgUsername));
    EXPECT_EQ(t.Settings().Password, configured(testing::kCfgPassword));
    EXPECT_EQ(t.Settings().Nonce, configured(testing::kCfgNonce));
    EXPECT_EQ(t.Client()->Options().Timeout, std::chrono::seconds(30));
  }

  Config own;
  own.SOAPPath = "/custom";
  own.Password = "given-pass";
  own.ClientSecret = "given-secret";
  Transport t = NewTransport(own);
  EXPECT_EQ(t.Settings().SOAPPath, "/custom");
  EXPECT_EQ(t.Settings().Password, "given-pass");
  EXPECT_EQ(t.Settings().ClientSecret, "given-secret");
}

TEST_F(TransportTest, TokenRequestCarriesFormAndCredentials) {
  FakePeer gw;
  gw.Post("/oauth/token", Reply(200, kTokenJSON));
  gw.Start();
  testing::InstallBankSettings(gw.base());

  Transport t = NewTransport(configFor(gw.base() + "/"));
  auto token = t.FetchOAuthToken(Context::Background(), "");
  ASSERT_TRUE(token.ok()) << token.message();
  EXPECT_EQ(token->AccessToken, "tok-123");
  EXPECT_EQ(token->TokenType, "Bearer");
  EXPECT_EQ(token->ExpiresIn, 3600);
  EXPECT_EQ(token->Scope, "bab_accounts bab_transfers");
  EXPECT_EQ(token->IssuedAt, 1760000000);

  auto req = gw.Last();
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.path, "/oauth/token");
  EXPECT_EQ(req.body, "grant_type=client_credentials&scope=bab_accounts+bab_transfers");
  EXPECT_EQ(req.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(req.Header("Authorization"),
            "Basic " + support::Base64StdEncode(std::string(testing::kCfgClientID) + ":" + testing::kCfgClientSecret));
  EXPECT_EQ(req.Header("apikey"), testing::kCfgClientID);

  EXPECT_EQ(logs_, (std::vector<std::string>{
                       "[TBC OAuth2 ->] POST " + gw.base() + "/oauth/token (scope=bab_accounts bab_transfers)",
                       "[TBC OAuth2 <-] HTTP 200 token acquired (expires_in=3600s)"}));
}

TEST_F(TransportTest, OnlyAPIKeyServesAsBasicUserAndHeader) {
  FakePeer gw;
  gw.Post("/oauth/token", Reply(200, kTokenJSON));
  gw.Start();

  Config c = configFor(gw.base());
  c.APIKey = "app-key-7";
  c.ClientSecret = "s3";
  ASSERT_TRUE(NewTransport(c).FetchOAuthToken(Context::Background(), "bab_accounts").ok());
  auto req = gw.Last();
  EXPECT_EQ(req.Header("Authorization"), "Basic " + support::Base64StdEncode("app-key-7:s3"));
  EXPECT_EQ(req.Header("apikey"), "app-key-7");
  EXPECT_EQ(req.body, "grant_type=client_credentials&scope=bab_accounts");
}

TEST_F(TransportTest, TokenFailuresAndNoSecretInLogsOrErrors) {
  FakePeer gw;
  gw.Post("/oauth/token", [](const httplib::Request& req, httplib::Response& res) {
    if (req.body.find("scope=refused") != std::string::npos) {
      res.status = 401;
      res.set_content("  invalid_client \n", "text/plain");
    } else if (req.body.find("scope=huge") != std::string::npos) {
      // A valid token object would only close after the first MiB.
      res.set_content(R"({"access_token":")" + std::string(1024 * 1024, 'a') + R"("})", "application/json");
    } else {
      res.set_content(R"({"expires_in":"soon"})", "application/json");
    }
  });
  gw.Start();
  testing::InstallBankSettings(gw.base());
  Transport t = NewTransport(configFor(gw.base()));

  auto refused = t.FetchOAuthToken(Context::Background(), "refused");
  EXPECT_EQ(refused.message(), "OAuth2 HTTP 401: invalid_client");
  auto huge = t.FetchOAuthToken(Context::Background(), "huge");
  EXPECT_EQ(huge.message().rfind("decode OAuth2 token: ", 0), 0u) << huge.message();
  auto wrong_type = t.FetchOAuthToken(Context::Background(), "typed");
  EXPECT_EQ(wrong_type.message().rfind("decode OAuth2 token: json: cannot unmarshal string", 0), 0u)
      << wrong_type.message();

  const int dead = testing::UnusedLoopbackPort();
  Transport nowhere = NewTransport(configFor("http://127.0.0.1:" + std::to_string(dead)));
  auto unreachable = nowhere.FetchOAuthToken(Context::Background(), "");
  EXPECT_EQ(unreachable.message().rfind("OAuth2 request failed: Post \"http://127.0.0.1:" + std::to_string(dead) +
                                            "/oauth/token\": ",
                                        0),
            0u)
      << unreachable.message();

  // Only request lines were logged: no answer line for a failed call.
  EXPECT_EQ(logs_.size(), 4u);
  const std::string basic =
      support::Base64StdEncode(std::string(testing::kCfgClientID) + ":" + testing::kCfgClientSecret);
  std::vector<std::string> texts = logs_;
  for (const auto* r : {&refused, &huge, &wrong_type, &unreachable}) texts.push_back(r->message());
  for (const auto& text : texts) {
    EXPECT_EQ(text.find(testing::kCfgClientSecret), std::string::npos) << text;
    EXPECT_EQ(text.find(testing::kCfgPassword), std::string::npos) << text;
    EXPECT_EQ(text.find(basic), std::string::npos) << text;
  }
}

TEST_F(TransportTest, UserInformationInTheBaseURLIsRedactedInLogs) {
  Transport t = NewTransport(configFor("http://gw:pa55word@127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort())));
  auto r = t.FetchOAuthToken(Context::Background(), "");
  ASSERT_FALSE(r.ok());
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_EQ(logs_[0].find("pa55word"), std::string::npos) << logs_[0];
  EXPECT_NE(logs_[0].find("http://gw:xxxxx@127.0.0.1:"), std::string::npos) << logs_[0];
  EXPECT_EQ(r.message().find("pa55word"), std::string::npos) << r.message();
}

TEST_F(TransportTest, CancellationStopsAWaitingCall) {
  std::atomic<bool> release{false};
  FakePeer gw;
  gw.Post("/oauth/token", [&](const httplib::Request&, httplib::Response& res) {
    for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content(kTokenJSON, "application/json");
  });
  gw.Start();

  std::atomic<bool> gone{false};
  std::thread page([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    gone = true;
  });
  Transport t = NewTransport(configFor(gw.base()));
  auto r = t.FetchOAuthToken(Context::WithCancel([&] { return gone.load(); }), "");
  page.join();
  release = true;
  EXPECT_EQ(r.message(), "OAuth2 request failed: Post \"" + gw.base() + "/oauth/token\": context canceled");
}

TEST_F(TransportTest, ProxyFromEnvironmentButNeverForLoopback) {
  FakePeer proxy;
  proxy.Post(".*", Reply(200, kTokenJSON));
  proxy.Start();
  env_.Set("http_proxy", proxy.base());

  auto remote = NewTransport(configFor("http://gateway.example.invalid")).FetchOAuthToken(Context::Background(), "");
  ASSERT_TRUE(remote.ok()) << remote.message();
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Last().target, "http://gateway.example.invalid/oauth/token");

  FakePeer gw;
  gw.Post("/oauth/token", Reply(200, kTokenJSON));
  gw.Start();
  auto local = NewTransport(configFor(gw.base())).FetchOAuthToken(Context::Background(), "");
  ASSERT_TRUE(local.ok()) << local.message();
  EXPECT_EQ(gw.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests().size(), 1u);
}

// A gateway over TLS that only talks to holders of a client certificate
// issued by the test root.
class MutualTLSTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    gw_ = std::make_unique<FakePeer>(fixture("server.pem"), fixture("server.key"), fixture("ca.pem"));
    gw_->Post("/oauth/token", Reply(200, kTokenJSON));
    gw_->Start();
  }
  Result<OAuthTokenResponse> fetch(Config c) { return NewTransport(c).FetchOAuthToken(Context::Background(), ""); }
  std::string base() const { return "https://127.0.0.1:" + std::to_string(gw_->port()); }

  std::unique_ptr<FakePeer> gw_;
};

TEST_F(MutualTLSTest, ClientCertificateAndRootsFromEnvironment) {
  env_.Set("VEL_MTLS_CERT_FILE", " " + fixture("client.pem") + " ")
      .Set("VEL_MTLS_KEY_FILE", fixture("client.key"))
      .Set("VEL_MTLS_CA_FILE", fixture("ca.pem"));
  auto r = fetch(configFor(base()));
  EXPECT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(gw_->Requests().size(), 1u);
}

TEST_F(MutualTLSTest, IncompleteOrBrokenEnvironmentMeansNoClientCertificate) {
  const std::string not_a_cert = ::testing::TempDir() + "/vel-not-a-cert.pem";
  { std::ofstream(not_a_cert) << "no certificate in here\n"; }
  struct Case {
    const char* name;
    std::string cert, key, ca;
  };
  const std::vector<Case> cases = {
      // Trusts the server, but shows no certificate: the server hangs up.
      {"key path empty", fixture("client.pem"), "", fixture("ca.pem")},
      {"key does not match the certificate", fixture("client.pem"), fixture("server.key"), fixture("ca.pem")},
      // A CA file without certificates leaves the system store, which does
      // not know the test root.
      {"CA file without certificates", fixture("client.pem"), fixture("client.key"), not_a_cert},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    env_.Set("VEL_MTLS_CERT_FILE", tc.cert).Set("VEL_MTLS_KEY_FILE", tc.key).Set("VEL_MTLS_CA_FILE", tc.ca);
    auto r = fetch(configFor(base()));
    EXPECT_EQ(r.message().rfind("OAuth2 request failed: Post ", 0), 0u) << r.message();
  }
  EXPECT_TRUE(gw_->Requests().empty());
}

TEST_F(MutualTLSTest, SuppliedClientOrTLSSettingsWinOverTheEnvironment) {
  env_.Set("VEL_MTLS_CERT_FILE", fixture("client.pem"))
      .Set("VEL_MTLS_KEY_FILE", fixture("client.key"))
      .Set("VEL_MTLS_CA_FILE", fixture("ca.pem"));
  const std::string ca = testing::ReadFile(fixture("ca.pem"));

  // Supplied TLS settings that trust the root but hold no certificate.
  Config with_tls = configFor(base());
  with_tls.TLSConfig = TLSSettings{};
  with_tls.TLSConfig->RootCAsPEM = ca;
  EXPECT_FALSE(fetch(with_tls).ok());

  // A supplied client is used as it is: no certificate, no 30-second limit.
  HttpClientOptions options;
  options.TLS.RootCAsPEM = ca;
  Config with_client = configFor(base());
  with_client.HTTPClient = std::make_shared<const HttpClient>(options);
  Transport t = NewTransport(with_client);
  EXPECT_EQ(t.Client(), with_client.HTTPClient);
  EXPECT_EQ(t.Client()->Options().Timeout.count(), 0);
  EXPECT_FALSE(t.FetchOAuthToken(Context::Background(), "").ok());
  EXPECT_TRUE(gw_->Requests().empty());
}

}  // namespace
}  // namespace vel::bank
