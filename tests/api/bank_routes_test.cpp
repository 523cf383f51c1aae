// The save-file, dispatch-officer and officer-status routes, end to end
// through the terminal's server against a fake officer-side service.
#include <gtest/gtest.h>

#include <filesystem>

#include "api/test_server.h"
#include "server/officer_peer.h"
#include "support/json.h"
#include "support/settings.h"
#include "testing/fake_peer.h"
#include "testing/files.h"
#include "testing/scoped_env.h"

namespace vel {
namespace {

namespace fs = std::filesystem;
using testing::FakePeer;
using testing::Reply;

constexpr char kConfiguredOfficerKey[] = "qkz";
constexpr char kPain001[] = "<?xml version=\"1.0\"?><Document>pain.001</Document>";

json::Node answerOf(const httplib::Result& r) {
  EXPECT_TRUE(r) << "no answer";
  if (!r) return nullptr;
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8");
  return json::Node::parse(r->body);
}

std::string dispatchBody(const std::string& core_url, const std::string& api_key = "") {
  json::Object o;
  o.Set("xml", std::string("\n  ") + kPain001 + "  \n").Set("core_url", core_url);
  if (!api_key.empty()) o.Set("api_key", api_key);
  return json::Marshal(o);
}

class OfficerRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::Settings s;
    s.Set(support::setting::kOfficerAPIKey, kConfiguredOfficerKey);
    support::InstallSettings(std::move(s));
    env_.Unset("http_proxy").Unset("all_proxy").Unset("ALL_PROXY");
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
      } else {
        res.status = 201;
        res.set_content(R"({"payment_id":"PMT-000009","status":"ACCP","fee":{"amount":1.5,"currency":"GEL"}})",
                        "application/json");
      }
    });
    officer_.Get(R"(/api/payments/(.+)/pacs002)", [](const httplib::Request& req, httplib::Response& res) {
      if (req.matches[1] == "PMT-404") {
        res.status = 404;
        res.set_content("payment PMT-404 not found\n", "text/plain");
        return;
      }
      res.set_content(R"({"payment_id":")" + std::string(req.matches[1]) + R"(","group_status":"ACSC"})",
                      "application/json");
    });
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
    auto r = server_.Post("/api/ge/dispatch-officer", dispatchBody("  " + officer_.base() + "///  ", key));
    ASSERT_EQ(r->status, 200) << r->body;
    json::Node a = answerOf(r);
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["core_url"], officer_.base());
    EXPECT_EQ(a["receipt"]["payment_id"], "PMT-000009");
    EXPECT_EQ(a["receipt"]["fee"]["amount"], 1.5);

    auto sent = officer_.Last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/api/messages?channel=CLIENT");
    EXPECT_EQ(sent.body, kPain001);
    EXPECT_EQ(sent.Header("Content-Type"), "application/xml; charset=utf-8");
    // A service the request names is not the terminal's own: it gets the
    // request's key or none, never the configured one.
    EXPECT_EQ(sent.headers.count("X-VEL-Key"), key.empty() ? 0u : 1u);
    EXPECT_EQ(sent.Header("X-VEL-Key"), key);
    EXPECT_EQ(r->body.find(kConfiguredOfficerKey), std::string::npos);
    if (!key.empty()) {
      EXPECT_EQ(r->body.find("\"" + key + "\""), std::string::npos);
    }
  }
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
      {"http://evil.example/", "mine", "mine"},
      {"not a url", "", ""},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(app::officerKeyFor(tc.core_url, tc.requested), tc.sent) << tc.core_url;
  }
}

// Officer URLs outside loopback are refused before any call unless the
// deployment lists their host. A proxy on loopback stands in for the rest of
// the network: it receives whatever the terminal would send there.
TEST_F(OfficerRoutesTest, OfficerHostsBeyondLoopbackMustBeAllowed) {
  FakePeer proxy;
  proxy.Post(".*", Reply(201, R"({"payment_id":"PMT-7"})"));
  proxy.Get(".*", Reply(200, R"({"payment_id":"PMT-7"})"));
  proxy.Start();
  env_.Set("http_proxy", proxy.base());
  const std::string distant = "http://officer.example.invalid:9";
  auto dispatch = [&] { return server_.Post("/api/ge/dispatch-officer", dispatchBody(distant)); };
  auto status = [&] { return server_.Get("/api/ge/officer-status?id=PMT-7&core_url=" + distant); };

  std::vector<httplib::Result> refused;
  refused.push_back(dispatch());
  refused.push_back(status());
  for (const auto& r : refused) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400) << r->body;
    json::Node a = answerOf(r);
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["error"], "officer URL host \"officer.example.invalid\" is neither loopback nor listed in "
                          "officer.allowed_hosts");
  }
  EXPECT_TRUE(proxy.Requests().empty());

  support::Settings s;
  s.Set(support::setting::kOfficerAPIKey, kConfiguredOfficerKey);
  s.Set(support::setting::kOfficerAllowedHosts, " books.example.invalid ,Officer.Example.Invalid");
  support::InstallSettings(std::move(s));
  auto sent = dispatch();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->status, 200) << sent->body;
  EXPECT_EQ(status()->status, 200);
  ASSERT_EQ(proxy.Requests().size(), 2u);
  EXPECT_EQ(proxy.Requests()[0].target, distant + "/api/messages?channel=CLIENT");
  // Allowed is not configured: the officer key stays home.
  EXPECT_EQ(proxy.Requests()[0].headers.count("X-VEL-Key"), 0u);
  EXPECT_EQ(proxy.Requests()[1].target, distant + "/api/payments/PMT-7/pacs002");
}

// The service's status becomes the terminal's own only when it is a
// refusal (400 to 599); any other status that is no success is a broken
// peer. Redirects are not followed: they would lead past the host check.
TEST_F(OfficerRoutesTest, StatusesThatAreNeitherSuccessNorRefusalAre502) {
  FakePeer elsewhere;
  elsewhere.Post(".*", Reply(201, "{}"));
  elsewhere.Get(".*", Reply(200, "{}"));
  elsewhere.Start();
  FakePeer odd;
  int answer_status = 0;
  auto answer = [&](const httplib::Request&, httplib::Response& res) {
    res.status = answer_status;
    if (answer_status / 100 == 3) res.set_header("Location", elsewhere.base() + "/api/messages");
    // 204 and 304 answers have no body.
    if (answer_status != 204 && answer_status != 304) res.set_content(R"({"error":"odd"})", "application/json");
  };
  odd.Post(".*", answer);
  odd.Get(".*", answer);
  odd.Start();

  struct Case {
    int upstream, answered;
  };
  const std::vector<Case> cases = {{304, 502}, {302, 502}, {307, 502}, {300, 502}, {600, 502},
                                   {400, 400}, {418, 418}, {599, 599}, {204, 200}};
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
    std::string body = json::Marshal(json::Object()
                                         .Set("xml", std::string("<Document>") + tc.marker + "</Document>")
                                         .Set("core_url", officer_.base()));
    auto r = server_.Post("/api/ge/dispatch-officer", body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, tc.status);
    json::Node a = answerOf(r);
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["status"], tc.status);
    EXPECT_EQ(a["error"], tc.error);
    EXPECT_EQ(a["raw"].is_object(), tc.raw_is_object);
    EXPECT_EQ(a["raw"].is_null(), !tc.raw_is_object);
  }
  auto r = server_.Post("/api/ge/dispatch-officer",
                        json::Marshal(json::Object().Set("xml", "<refuse-json/>").Set("core_url", officer_.base())));
  EXPECT_EQ(answerOf(r)["raw"]["code"], "AC01");
}

TEST_F(OfficerRoutesTest, DispatchRequestFailures) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    std::string error_prefix;
  };
  const std::string dead = deadURL();
  const std::vector<Case> cases = {
      {"not JSON", "{\"xml\": ", 400, "unexpected EOF"},
      {"empty XML", R"({"xml":"  \n "})", 400, "empty pain.001.001.09 XML payload"},
      {"malformed core URL", dispatchBody("http://127.0.0.1:99999999"), 500, "parse "},
      {"nothing listens", dispatchBody(dead), 502,
       "Daduruz Uruv unreachable (" + dead + "): Post \"" + dead + "/api/messages?channel=CLIENT\": "},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto r = server_.Post("/api/ge/dispatch-officer", tc.body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, tc.status);
    json::Node a = answerOf(r);
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["error"].get<std::string>().rfind(tc.error_prefix, 0), 0u) << a["error"];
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
    EXPECT_EQ(a["receipt"]["group_status"], "ACSC");
  }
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

class SaveFileRouteTest : public ::testing::Test {
 protected:
  httplib::Result save(const std::string& name, const std::string& content) {
    return server_.Post("/api/ge/tbc/save-file",
                        json::Marshal(json::Object().Set("filename", name).Set("content", content)));
  }
  // Where the answer says the file went, as this process names the path.
  std::string savedPath(const json::Node& answer) const { return server_.LocalPath(answer["path"]); }

  testing::ScopedProfile profile_{"save-route"};
  testing::ScopedEnv env_;
  testing::TestServer server_;
};

TEST_F(SaveFileRouteTest, SavesUnderTheBaseNameAndReplaces) {
  auto first = save("..\\x\\report.xml", "<a/>");
  ASSERT_EQ(first->status, 200) << first->body;
  json::Node a = answerOf(first);
  EXPECT_EQ(a["ok"], true);
  EXPECT_EQ(a["name"], "report.xml");
  EXPECT_EQ(savedPath(a), (profile_.downloads() / "report.xml").string());

  auto second = save("report.xml", "<b/>");
  EXPECT_EQ(answerOf(second)["path"], a["path"]);
  EXPECT_EQ(testing::ReadFile(savedPath(a)), "<b/>");

  auto unnamed = save("", "<c/>");
  json::Node u = answerOf(unnamed);
  EXPECT_EQ(u["name"], "VEL-TIRA-Vovizaz-Export.xml");
  EXPECT_EQ(savedPath(u), (profile_.downloads() / "VEL-TIRA-Vovizaz-Export.xml").string());
  EXPECT_EQ(testing::ReadFile(savedPath(u)), "<c/>");
}

// A line feed or an escape sequence in a file name would mislead every
// listing that shows it; each control character becomes "_", and the answer
// names the file as written.
TEST_F(SaveFileRouteTest, ControlCharactersInTheNameAreReplaced) {
  struct Case {
    std::string given, written;
  };
  const std::vector<Case> cases = {
      {"pay\nment.xml", "pay_ment.xml"},
      {"\x1b[31mred\x1b[0m.xml", "_[31mred_[0m.xml"},
      {std::string("nul\0cut.xml", 11), "nul_cut.xml"},
      {"tab\there\x7f.xml", "tab_here_.xml"},
      {"c1\xc2\x85\xc2\x9b.xml", "c1__.xml"},
      {"dir/a\rb.xml", "a_b.xml"},
      {"Счёт №5\u00a0.xml", "Счёт №5\u00a0.xml"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.written);
    auto r = save(tc.given, "<x/>");
    ASSERT_EQ(r->status, 200) << r->body;
    json::Node a = answerOf(r);
    EXPECT_EQ(a["name"], tc.written);
    EXPECT_EQ(savedPath(a), (profile_.downloads() / support::PathFromUTF8(tc.written)).u8string());
    EXPECT_EQ(testing::ReadFile(savedPath(a)), "<x/>");
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(profile_.downloads())) names.push_back(e.path().filename().u8string());
  EXPECT_EQ(names.size(), cases.size());
}

TEST_F(SaveFileRouteTest, Failures) {
  auto bad = server_.Post("/api/ge/tbc/save-file", R"({"filename": 5})");
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(answerOf(bad)["ok"], false);

  env_.Unset("USERPROFILE").Unset("HOME");
  auto nowhere = save("a.xml", "x");
  EXPECT_EQ(nowhere->status, 500);
  EXPECT_EQ(answerOf(nowhere)["error"], "USERPROFILE environment variable not set");
}

}  // namespace
}  // namespace vel
