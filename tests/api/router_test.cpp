/*
 * Sends HTTP requests to a running server and checks what comes back: the client page, JSON, or a
 * refusal. The first tests pin the page's bytes and headers, the bank list and the 405 answers;
 * the middle ones send bodies that are too long or do not parse; the last ones vary Host, Origin,
 * Referer and Sec-Fetch-Site to find where the guard answers 403. A result is empty when no answer
 * arrived, so each test asserts it before reading the status, headers or body through it.
 */
#include <gtest/gtest.h>

#include "resources/resources.h"
#include "support/json.h"
#include "test_server.h"

namespace vel::testing {
namespace {

class RouterTest : public ::testing::Test {
 protected:
  TestServer server;
};

TEST_F(RouterTest, PageRoutesServeTheSameBytes) {
  const std::string page(resources::ClientPage());
  // A query string does not change the match, and a GET of /api/ge/process gets the page with 200,
  // although the same path takes POST as an API call.
  for (const char* path : {"/", "/client-ge", "/client-ge.html", "/client-ge?v=20261215103000", "/favicon.ico",
                           "/api/ge/process"}) {
    auto res = server.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->body, page) << path;
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache, no-store, must-revalidate");
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(res->get_header_value("Referrer-Policy"), "no-referrer");
    const std::string csp = res->get_header_value("Content-Security-Policy");
    EXPECT_NE(csp.find("default-src 'none'"), std::string::npos) << csp;
    // Only the start of the hash is compared, because the rest follows from the script's text and
    // would change with each edit of the page.
    EXPECT_NE(csp.find("script-src 'sha256-"), std::string::npos) << csp;
    // The closing semicolon is part of the check: it ends the directive, so a further source added
    // to the list would fail here.
    EXPECT_NE(csp.find("connect-src 'self' http://127.0.0.1:8080;"), std::string::npos) << csp;
    EXPECT_NE(csp.find("frame-ancestors 'none'"), std::string::npos) << csp;
    EXPECT_EQ(csp.find("unsafe-eval"), std::string::npos) << csp;
  }
}

TEST_F(RouterTest, AnswersAreNeverCompressed) {
  for (const char* path : {"/client-ge", "/api/ge/reference-data"}) {
    auto res = server.Get(path, {{"Accept-Encoding", "gzip, deflate, br, zstd"}});
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_FALSE(res->has_header("Content-Encoding")) << path;
  }
  auto page = server.Get("/", {{"Accept-Encoding", "br"}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, std::string(resources::ClientPage()));
}

TEST_F(RouterTest, BankListIsIndentedJSON) {
  auto res = server.Get("/api/ge/banks");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
  ASSERT_FALSE(res->body.empty());
  EXPECT_EQ(res->body.back(), '\n');
  // rfind with position 0 can match only at the very start, so this is a prefix test. It fixes the
  // two-space indent and BG as the first key, neither of which the parsed document below would
  // show.
  EXPECT_EQ(res->body.rfind("{\n  \"BG\": {\n    \"iban_prefix\": \"BG\",", 0), 0u);
  auto doc = json::Parse(res->body);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(doc->size(), 14u);
  // A bank without primary correspondents has no such key at all, rather than an empty object.
  EXPECT_FALSE((*doc)["NB"].contains("primary_corrs"));
  EXPECT_EQ((*doc)["TB"]["primary_corrs"]["TRY"], "ISBKTRIS");
}

TEST_F(RouterTest, HeadAnswersLikeGetWithoutBody) {
  auto res = server.Client().Head("/api/ge/banks");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
  EXPECT_TRUE(res->body.empty());
}

TEST_F(RouterTest, UnroutedMethodsAre405WithAllow) {
  struct Case {
    const char* method;
    const char* path;
    const char* allow;
  };
  // A path without a route of its own still allows GET and HEAD, and OPTIONS is refused like other
  // unrouted methods, so a browser's preflight gets no approval.
  const Case cases[] = {
      {"POST", "/nowhere", "GET, HEAD"},
      {"POST", "/api/ge/banks", "GET, HEAD"},
      {"PUT", "/api/ge/process", "GET, HEAD, POST"},
      {"DELETE", "/", "GET, HEAD"},
      {"OPTIONS", "/api/ge/process", "GET, HEAD, POST"},
  };
  for (const auto& c : cases) {
    // The method comes from the table, so the request is built by hand instead of through a helper
    // for one method.
    httplib::Request req;
    req.method = c.method;
    req.path = c.path;
    req.body = "{}";
    req.set_header("Content-Type", "application/json");
    auto res = server.Client().send(req);
    ASSERT_TRUE(res) << c.method << " " << c.path;
    EXPECT_EQ(res->status, 405) << c.method << " " << c.path;
    EXPECT_EQ(res->get_header_value("Allow"), c.allow) << c.method << " " << c.path;
    EXPECT_NE(res->body.find("\"ok\": false"), std::string::npos);
  }
}

TEST_F(RouterTest, BodyBeyondTheLimitIsCutAndFailsToDecode) {
  // A valid 5 MiB document: the process route keeps 2 MiB of it, which no
  // longer parses.
  std::string body = "{\"raw_remittance\":\"" + std::string(5 * 1024 * 1024, 'a') + "\"}";
  auto res = server.Post("/api/ge/process", body);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  auto doc = json::Parse(res->body);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ((*doc)["ok"], false);
  // The text before the filler is 19 bytes long, so the cut at 2 MiB falls inside the run of 'a's
  // and the decoder meets the end of its input in an open string.
  EXPECT_EQ((*doc)["error"], "unexpected EOF");
}

TEST_F(RouterTest, KeepAliveSurvivesACutBody) {
  httplib::Client c("127.0.0.1", server.port());
  c.set_keep_alive(true);
  // About 1 MiB lies beyond the 2 MiB the route keeps. The server has to read past it before it
  // can find the next request on the same connection.
  std::string big = "{\"x\":\"" + std::string(3 * 1024 * 1024, 'b') + "\"}";
  auto first = c.Post("/api/ge/process", big, "application/json");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 400);
  auto second = c.Get("/api/ge/banks");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 200);
}

TEST_F(RouterTest, NonJSONBodyIs400) {
  auto res = server.Post("/api/ge/process", "not json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  EXPECT_NE(res->body.find("\"ok\": false"), std::string::npos);
}

TEST_F(RouterTest, ForeignHostsAndOriginsAreRefused) {
  // With DNS rebinding a browser connects to the loopback address but still sends the foreign
  // page's name in Host, so even a plain GET is refused on that header.
  auto rebinding = server.Get("/api/ge/banks", {{"Host", "attacker.example:8085"}});
  ASSERT_TRUE(rebinding);
  EXPECT_EQ(rebinding->status, 403);
  EXPECT_NE(rebinding->body.find("\"ok\": false"), std::string::npos);

  auto cross = server.Post("/api/ge/process", "{}", {{"Origin", "https://evil.example"}});
  ASSERT_TRUE(cross);
  EXPECT_EQ(cross->status, 403);

  // The page's own origin and origin-less clients pass the guard.
  const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
  for (const httplib::Headers& h : {httplib::Headers{{"Origin", own}}, httplib::Headers{}}) {
    auto res = server.Post("/api/ge/process", "{}", h);
    ASSERT_TRUE(res);
    // Only the guard is under test: what the route makes of an empty object does not matter here,
    // as long as it is not 403.
    EXPECT_NE(res->status, 403);
  }
  // A foreign Origin that stops the POST above does not stop a plain read, and the port in Host
  // need not be the server's own.
  auto read = server.Get("/api/ge/banks", {{"Origin", "https://evil.example"}, {"Host", "localhost:1"}});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, 200);
}

TEST_F(RouterTest, HostMustBeExactlyALoopbackName) {
  const std::string port = std::to_string(server.port());
  for (const std::string& host : std::vector<std::string>{"localhost:80@evil.com", "[::1]evil.com", "127.0.0.1.evil.com", "localhost.",
                                 "127.0.0.1:" + port + "x", "user@127.0.0.1:" + port, "127.0.0.1:" + port + ":1",
                                 "evil.com#127.0.0.1"}) {
    auto res = server.Get("/api/ge/banks", {{"Host", host}});
    ASSERT_TRUE(res) << host;
    EXPECT_EQ(res->status, 403) << host;
  }
  // The port may be missing, letter case does not count, and the IPv6 address stands in brackets.
  for (const std::string& host : std::vector<std::string>{"127.0.0.1", "LOCALHOST:" + port, "[::1]:" + port}) {
    auto res = server.Get("/api/ge/banks", {{"Host", host}});
    ASSERT_TRUE(res) << host;
    EXPECT_EQ(res->status, 200) << host;
  }
}

TEST_F(RouterTest, BrowserMarksOfAForeignPageAreRefused) {
  const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
  // Another port on the same address is another origin but still the same site, which is why a
  // "same-site" mark is refused below as well.
  const std::string other = "http://127.0.0.1:" + std::to_string(server.port() + 1);
  // Posts: a foreign Referer without Origin, or a cross-site fetch mark.
  for (const httplib::Headers& h : {httplib::Headers{{"Referer", other + "/attack.html"}},
                                    httplib::Headers{{"Sec-Fetch-Site", "cross-site"}},
                                    httplib::Headers{{"Sec-Fetch-Site", "same-site"}},
                                    httplib::Headers{{"Origin", "null"}}}) {
    auto res = server.Post("/api/ge/process", "{}", h);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403);
  }
  // The Referer carries a path, so only its origin part can be compared with the server's.
  auto same = server.Post("/api/ge/process", "{}", {{"Referer", own + "/client-ge"}, {"Sec-Fetch-Site", "same-origin"}});
  ASSERT_TRUE(same);
  EXPECT_NE(same->status, 403);
  // A GET that makes the terminal call a peer is refused the same way; a
  // plain read is not.
  for (const httplib::Headers& h : {httplib::Headers{{"Sec-Fetch-Site", "cross-site"}},
                                    httplib::Headers{{"Referer", other + "/"}},
                                    httplib::Headers{{"Origin", other}}}) {
    auto res = server.Get("/api/ge/officer-status?id=PMT-1&core_url=http://127.0.0.1:9", h);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403);
    // The same headers go to a route that only reads, which shows that the 403 above depends on
    // the request's target and not on the headers alone.
    auto banks = server.Get("/api/ge/banks", h);
    ASSERT_TRUE(banks);
    EXPECT_EQ(banks->status, 200);
  }
}

}  // namespace
}  // namespace vel::testing
