// The routes to the officer-side service, end to end through the terminal's
// server against fake services: what is sent, whom the key reaches, and what
// each kind of answer (or its absence) becomes for the page.
#include <gtest/gtest.h>

#include <atomic>

#include "api/test_server.h"
#include "server/officer_peer.h"
#include "support/json.h"
#include "support/key_proof.h"
#include "support/settings.h"
#include "testing/fake_peer.h"
#include "testing/scoped_env.h"

namespace vel {
namespace {

using testing::FakePeer;
using testing::Reply;

constexpr char kConfiguredOfficerKey[] = "qkz";
constexpr char kPain001[] = "<?xml version=\"1.0\"?><Document>pain.001</Document>";
constexpr char kReceipt[] = R"({"ID":"PMT-000009","txSts":"PDNG","fee":{"amount":1.5,"currency":"GEL"}})";

json::Node answerOf(const httplib::Result& r) {
  EXPECT_TRUE(r) << "no answer";
  if (!r) return nullptr;
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8");
  return json::Node::parse(r->body);
}

std::string dispatchBody(const std::string& core_url, const std::string& api_key = "",
                         const std::string& xml = kPain001) {
  json::Object o;
  o.Set("xml", "\n  " + xml + "  \n").Set("core_url", core_url);
  if (!api_key.empty()) o.Set("api_key", api_key);
  return json::Marshal(o);
}

// Answers the key proof as a service holding `key` does.
FakePeer::Answer ProvesKey(std::string key) {
  return [key](const httplib::Request& req, httplib::Response& res) {
    const json::Node body = json::Node::parse(req.body);
    res.set_content(
        json::Marshal(json::Object().Set("ok", true).Set("proof", support::KeyProof(key, body["nonce"].get<std::string>()))),
        "application/json");
  };
}

bool anyRequestCarriesAKey(const FakePeer& peer) {
  for (const auto& r : peer.Requests()) {
    if (r.headers.count("X-VEL-Key") != 0) return true;
  }
  return false;
}

size_t messagesPosted(const FakePeer& peer) {
  size_t n = 0;
  for (const auto& r : peer.Requests()) n += r.path == "/api/messages";
  return n;
}

class OfficerRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::Settings s;
    s.Set(support::setting::kOfficerAPIKey, kConfiguredOfficerKey);
    support::InstallSettings(std::move(s));
    env_.Unset("http_proxy").Unset("all_proxy").Unset("ALL_PROXY");
    officer_.Post("/api/key-proof", ProvesKey("own"));
    officer_.Post("/api/messages", [](const httplib::Request& req, httplib::Response& res) {
      if (req.body.find("refuse-json") != std::string::npos) {
        res.status = 422;
        res.set_content(R"({"error":"IBAN checksum failed","code":"AC01"})", "application/json");
      } else if (req.body.find("refuse-html") != std::string::npos) {
        res.status = 422;
        res.set_content("<html><body>Unprocessable</body></html>", "text/html");
      } else if (req.body.find("refuse-blank") != std::string::npos) {
        res.status = 409;
        res.set_content(R"({"error":""})", "application/json");
      } else if (req.body.find("again") != std::string::npos) {
        res.set_content(R"({"ID":"PMT-000009","txSts":"PDNG","duplicate":true})", "application/json");
      } else {
        res.status = 201;
        res.set_content(kReceipt, "application/json");
      }
    });
    officer_.Get(R"(/api/payments/(.+)/pacs002)", [](const httplib::Request& req, httplib::Response& res) {
      if (req.matches[1] == "PMT-404") {
        res.status = 404;
        res.set_content("payment PMT-404 not found\n", "text/plain");
        return;
      }
      res.set_content(R"({"ID":")" + std::string(req.matches[1]) + R"(","txSts":"ACSC"})", "application/json");
    });
    officer_.Get("/api/payments", Reply(200, R"([{"ID":"PMT-000003","MsgID":"VEL-GE-1-AB"},
                                                 {"ID":"PMT-000002","MsgID":"VEL-GE-1-A"}])"));
    officer_.Start();
  }

  std::string deadURL() const { return "http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()); }

  testing::ScopedEnv env_;
  FakePeer officer_;
  testing::TestServer server_;
};

TEST_F(OfficerRoutesTest, DispatchPostsTheTrimmedMessageAndReturnsTheReceipt) {
  for (const std::string key : {"", "own"}) {
    SCOPED_TRACE("api_key=" + key);
    officer_.Clear();
    auto r = server_.Post("/api/ge/dispatch-officer", dispatchBody("  " + officer_.base() + "///  ", key));
    ASSERT_EQ(r->status, 200) << r->body;
    json::Node a = answerOf(r);
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["outcome"], "received");
    EXPECT_EQ(a["core_url"], officer_.base());
    EXPECT_EQ(a["receipt"]["ID"], "PMT-000009");
    EXPECT_EQ(a["receipt"]["fee"]["amount"], 1.5);

    auto sent = officer_.Last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/api/messages?channel=CLIENT");
    EXPECT_EQ(sent.body, kPain001);
    EXPECT_EQ(sent.Header("Content-Type"), "application/xml; charset=utf-8");
    // A service the request names is not the terminal's own: it gets the
    // request's key or none, never the configured one; a key goes only
    // after the service proved, without it crossing, that it holds it.
    EXPECT_EQ(sent.headers.count("X-VEL-Key"), key.empty() ? 0u : 1u);
    EXPECT_EQ(sent.Header("X-VEL-Key"), key);
    const auto requests = officer_.Requests();
    ASSERT_EQ(requests.size(), key.empty() ? 1u : 2u);
    if (!key.empty()) {
      EXPECT_EQ(requests[0].path, "/api/key-proof");
      EXPECT_EQ(requests[0].headers.count("X-VEL-Key"), 0u);
      EXPECT_EQ(requests[0].body.find(key), std::string::npos);
    }
    EXPECT_EQ(r->body.find(kConfiguredOfficerKey), std::string::npos);
  }
}

TEST_F(OfficerRoutesTest, TheSameMessageAgainIsSaidToBeADuplicate) {
  auto r = server_.Post("/api/ge/dispatch-officer", dispatchBody(officer_.base(), "", "<Document>again</Document>"));
  ASSERT_EQ(r->status, 200) << r->body;
  json::Node a = answerOf(r);
  EXPECT_EQ(a["outcome"], "duplicate");
  EXPECT_EQ(a["receipt"]["ID"], "PMT-000009");
}

// A program on the service's address that cannot show it holds the key
// never receives it, nor the payment.
TEST_F(OfficerRoutesTest, AKeyGoesOnlyToAServiceThatProvesItHoldsIt) {
  struct Case {
    const char* name;
    FakePeer::Answer proof;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"no such route", Reply(404, R"({"error":"no route"})"), "it answered status 404"},
      {"a web page", Reply(200, "<html>hello</html>", "text/html"), "its answer holds no proof"},
      {"proof of another key", ProvesKey("other"), "its proof does not match the configured officer key"},
      {"the nonce echoed", [](const httplib::Request& req, httplib::Response& res) {
         res.set_content(json::Marshal(json::Object().Set("proof", json::Node::parse(req.body)["nonce"])),
                         "application/json");
       }, "its proof does not match the configured officer key"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    FakePeer impostor;
    impostor.Post("/api/key-proof", tc.proof);
    impostor.Post("/api/messages", Reply(200, kReceipt));
    impostor.Start();
    auto r = server_.Post("/api/ge/dispatch-officer", dispatchBody(impostor.base(), "own"));
    ASSERT_EQ(r->status, 502) << r->body;
    json::Node a = answerOf(r);
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["outcome"], "not_officer");
    EXPECT_EQ(a["error"], "the service on 127.0.0.1:" + std::to_string(impostor.port()) +
                              " is not the officer-side service (" + tc.why + "); the officer key was not sent");
    EXPECT_FALSE(anyRequestCarriesAKey(impostor));
    EXPECT_EQ(messagesPosted(impostor), 0u);
  }
}

// An answer that names no booked payment is never shown as an acceptance:
// the message may have been booked, so the outcome is unknown.
TEST_F(OfficerRoutesTest, ASuccessWithoutAReceiptIsAnUnknownOutcome) {
  struct Case {
    const char* name;
    FakePeer::Answer answer;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"empty object", Reply(200, "{}"), "its receipt names no payment reference"},
      {"ok false", Reply(201, R"({"ok":false,"error":"disk full"})"), "its answer says \"ok\": false: disk full"},
      {"no content", Reply(204, ""), "its answer is not a JSON receipt"},
      {"not JSON", Reply(200, "Accepted", "text/plain"), "its answer is not a JSON receipt"},
      {"over the limit", Reply(200, R"({"ID":"PMT-1","pad":")" + std::string(2 * 1024 * 1024, 'x') + "\"}"),
       "its answer was longer than 2 MiB and was cut"},
      {"broken off", [](const httplib::Request&, httplib::Response& res) {
         res.set_content_provider(4096, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
           if (offset > 0) return false;
           sink.write(R"({"ID":"PMT-1",)", 14);
           return true;
         });
       }, "its answer broke off"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    FakePeer odd;
    odd.Post("/api/messages", tc.answer);
    odd.Start();
    auto r = server_.Post("/api/ge/dispatch-officer", dispatchBody(odd.base()));
    ASSERT_EQ(r->status, 502) << r->body;
    json::Node a = answerOf(r);
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["outcome"], "unknown");
    const std::string error = a["error"];
    EXPECT_EQ(error.rfind("the message was sent to Daduruz Uruv (" + odd.base() + ") but its answer (status ", 0), 0u)
        << error;
    EXPECT_NE(error.find(tc.problem), std::string::npos) << error;
    EXPECT_NE(error.find("it may or may not be booked"), std::string::npos) << error;
  }
}

// The service's status becomes the terminal's own only when it is a
// refusal (400 to 599); any other status that is no success is a broken
// peer. Redirects are not followed: they would lead past the host check.
TEST_F(OfficerRoutesTest, StatusesThatAreNeitherSuccessNorRefusalAre502) {
  FakePeer elsewhere;
  elsewhere.Post(".*", Reply(201, kReceipt));
  elsewhere.Get(".*", Reply(200, kReceipt));
  elsewhere.Start();
  FakePeer odd;
  int answer_status = 0;
  auto answer = [&](const httplib::Request&, httplib::Response& res) {
    res.status = answer_status;
    if (answer_status / 100 == 3) res.set_header("Location", elsewhere.base() + "/api/messages");
    res.set_content(answer_status / 100 == 2 ? std::string(kReceipt) : R"({"error":"odd"})", "application/json");
  };
  odd.Post(".*", answer);
  odd.Get(".*", answer);
  odd.Start();

  struct Case {
    int upstream, answered;
  };
  const std::vector<Case> cases = {{304, 502}, {302, 502}, {307, 502}, {300, 502}, {600, 502},
                                   {400, 400}, {418, 418}, {599, 599}, {202, 200}};
  for (const auto& tc : cases) {
    answer_status = tc.upstream;
    std::vector<std::pair<const char*, httplib::Result>> answers;
    answers.emplace_back("dispatch", server_.Post("/api/ge/dispatch-officer", dispatchBody(odd.base())));
    answers.emplace_back("status", server_.Get("/api/ge/officer-status?id=PMT-1&core_url=" + odd.base()));
    for (const auto& [route, r] : answers) {
      SCOPED_TRACE(std::string(route) + " " + std::to_string(tc.upstream));
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, tc.answered);
      json::Node a = answerOf(r);
      EXPECT_EQ(a["ok"], tc.answered == 200);
      if (tc.answered == 502) {
        EXPECT_EQ(a["status"], tc.upstream);
        EXPECT_EQ(a["error"], "Daduruz Uruv answered with unexpected status " + std::to_string(tc.upstream));
      }
    }
  }
  EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(OfficerRoutesTest, DispatchRefusalsKeepTheServiceStatus) {
  struct Case {
    const char* marker;
    int status;
    std::string error;
    bool raw_is_object;
  };
  const std::vector<Case> cases = {
      {"refuse-json", 422, "IBAN checksum failed", true},
      {"refuse-html", 422, "<html><body>Unprocessable</body></html>", false},
      {"refuse-blank", 409, R"({"error":""})", true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.marker);
    auto r = server_.Post("/api/ge/dispatch-officer",
                          dispatchBody(officer_.base(), "", std::string("<Document>") + tc.marker + "</Document>"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, tc.status);
    json::Node a = answerOf(r);
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["outcome"], "refused");
    EXPECT_EQ(a["status"], tc.status);
    EXPECT_EQ(a["error"], tc.error);
    EXPECT_EQ(a["raw"].is_object(), tc.raw_is_object);
    EXPECT_EQ(a["raw"].is_null(), !tc.raw_is_object);
  }
  auto r = server_.Post("/api/ge/dispatch-officer", dispatchBody(officer_.base(), "", "<refuse-json/>"));
  EXPECT_EQ(answerOf(r)["raw"]["code"], "AC01");
}

TEST_F(OfficerRoutesTest, DispatchRequestFailures) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    std::string error_prefix;
    const char* outcome;
  };
  const std::string dead = deadURL();
  const std::vector<Case> cases = {
      {"not JSON", "{\"xml\": ", 400, "unexpected EOF", nullptr},
      {"empty XML", R"({"xml":"  \n "})", 400, "empty pain.001.001.09 XML payload", nullptr},
      {"malformed core URL", dispatchBody("http://127.0.0.1:99999999"), 500, "parse ", nullptr},
      {"nothing listens", dispatchBody(dead), 502,
       "Daduruz Uruv unreachable (" + dead + "): Post \"" + dead + "/api/messages?channel=CLIENT\": ", "unreachable"},
      {"nothing listens, with a key", dispatchBody(dead, "own"), 502,
       "Daduruz Uruv unreachable (" + dead + "): Post \"" + dead + "/api/key-proof\": ", "unreachable"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto r = server_.Post("/api/ge/dispatch-officer", tc.body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, tc.status);
    json::Node a = answerOf(r);
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["error"].get<std::string>().rfind(tc.error_prefix, 0), 0u) << a["error"];
    if (tc.outcome != nullptr) {
      EXPECT_EQ(a["outcome"], tc.outcome);
    }
  }
}

TEST_F(OfficerRoutesTest, StatusAsksForOnePathSegment) {
  struct Case {
    std::string id, target;
  };
  const std::vector<Case> cases = {
      {"PMT-000009", "/api/payments/PMT-000009/pacs002"},
      {" A/B ?x;y ", "/api/payments/A%2FB%20%3Fx%3By/pacs002"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.id);
    auto r = server_.Get("/api/ge/officer-status?id=" + httplib::detail::encode_query_param(tc.id) +
                         "&core_url=" + httplib::detail::encode_query_param(officer_.base() + "/"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    json::Node a = answerOf(r);
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["core_url"], officer_.base());
    EXPECT_EQ(officer_.Last().target, tc.target);
    EXPECT_EQ(officer_.Last().Header("X-VEL-Key"), "");
    EXPECT_EQ(a["receipt"]["txSts"], "ACSC");
  }
}

// A send whose outcome is unknown is looked up by its message
// identification, matched exactly.
TEST_F(OfficerRoutesTest, StatusFindsThePaymentOfAMessage) {
  auto found = server_.Get("/api/ge/officer-status?msg_id=VEL-GE-1-A&core_url=" + officer_.base());
  ASSERT_EQ(found->status, 200) << found->body;
  EXPECT_EQ(answerOf(found)["receipt"]["ID"], "PMT-000002");
  EXPECT_EQ(officer_.Last().target, "/api/payments/PMT-000002/pacs002");

  auto none = server_.Get("/api/ge/officer-status?msg_id=VEL-GE-9&core_url=" + officer_.base());
  EXPECT_EQ(none->status, 404);
  EXPECT_EQ(answerOf(none)["error"], "no payment of message VEL-GE-9 is booked");
}

TEST_F(OfficerRoutesTest, StatusFailures) {
  auto missing = server_.Get("/api/ge/officer-status?id=%20%20");
  EXPECT_EQ(missing->status, 400);
  EXPECT_EQ(answerOf(missing)["error"], "missing payment id");

  auto unknown = server_.Get("/api/ge/officer-status?id=PMT-404&core_url=" + officer_.base());
  EXPECT_EQ(unknown->status, 404);
  json::Node a = answerOf(unknown);
  EXPECT_EQ(a["ok"], false);
  EXPECT_EQ(a["status"], 404);
  EXPECT_EQ(a["error"], "payment PMT-404 not found\n");
  EXPECT_FALSE(a.contains("raw"));

  const std::string dead = deadURL();
  auto down = server_.Get("/api/ge/officer-status?id=PMT-1&core_url=" + dead);
  EXPECT_EQ(down->status, 502);
  EXPECT_EQ(answerOf(down)["error"].get<std::string>().rfind(
                "Daduruz Uruv unreachable: Get \"" + dead + "/api/payments/PMT-1/pacs002\": ", 0),
            0u);
}

TEST(OfficerKey, TheConfiguredKeyIsOnlyForTheTerminalsOwnService) {
  support::Settings s;
  s.Set(support::setting::kOfficerAPIKey, kConfiguredOfficerKey);
  support::InstallSettings(std::move(s));
  struct Case {
    std::string core_url, requested, sent;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8080", "", kConfiguredOfficerKey},
      {"HTTP://127.0.0.1:8080//", "", kConfiguredOfficerKey},
      {"http://2130706433:8080", "", kConfiguredOfficerKey},
      {"http://127.0.0.1:8080", " own ", "own"},
      {"http://127.0.0.1:8081", "", ""},
      {"https://127.0.0.1:8080", "", ""},
      {"http://localhost:8080", "", ""},
      {"http://127.0.0.1:8080/other", "", ""},
      {"http://127.0.0.1:8080@evil.example/", "", ""},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.core_url + " / " + tc.requested);
    EXPECT_EQ(app::officerKeyFor(app::officerCoreURL(tc.core_url), tc.requested), tc.sent);
  }
}

// Whatever listens on the terminal's own officer address: the configured
// key reaches it only once it proved it holds that key, and the page's
// sandbox sync goes there with the key. Needs the port: the suite owns it
// in a network of its own (as root), else it skips when the port is taken.
TEST_F(OfficerRoutesTest, TheOwnServiceAddressGetsTheKeyOnlyAfterAProof) {
  FakePeer listener;
  std::atomic<bool> proves{false};
  listener.Post("/api/key-proof", [&](const httplib::Request& req, httplib::Response& res) {
    if (proves) return ProvesKey(kConfiguredOfficerKey)(req, res);
    res.status = 404;
    res.set_content(R"({"error":"no route"})", "application/json");
  });
  listener.Post("/api/messages", Reply(200, kReceipt));
  listener.Post("/api/money/sync-sandbox", Reply(200, R"({"ok":true,"movements_loaded":3})"));
  if (!listener.StartOn(8080)) GTEST_SKIP() << "127.0.0.1:8080 is taken by another program";

  auto refused = server_.Post("/api/ge/dispatch-officer", dispatchBody(""));
  ASSERT_EQ(refused->status, 502) << refused->body;
  EXPECT_EQ(answerOf(refused)["error"],
            "the service on 127.0.0.1:8080 is not the officer-side service (it answered status 404); the officer key "
            "was not sent");
  auto unsynced = server_.Post("/api/ge/officer-sync-sandbox", R"({"account":"GE00"})");
  EXPECT_EQ(unsynced->status, 502);
  EXPECT_FALSE(anyRequestCarriesAKey(listener));
  EXPECT_EQ(messagesPosted(listener), 0u);

  proves = true;
  auto sent = server_.Post("/api/ge/dispatch-officer", dispatchBody(""));
  ASSERT_EQ(sent->status, 200) << sent->body;
  EXPECT_EQ(listener.Last().Header("X-VEL-Key"), kConfiguredOfficerKey);
  auto synced = server_.Post("/api/ge/officer-sync-sandbox", R"({"account":"GE00"})");
  ASSERT_EQ(synced->status, 200) << synced->body;
  EXPECT_EQ(answerOf(synced)["movements_loaded"], 3);
  EXPECT_EQ(listener.Last().path, "/api/money/sync-sandbox");
  EXPECT_EQ(listener.Last().body, R"({"account":"GE00"})");
  EXPECT_EQ(listener.Last().Header("X-VEL-Key"), kConfiguredOfficerKey);
}

}  // namespace
}  // namespace vel
