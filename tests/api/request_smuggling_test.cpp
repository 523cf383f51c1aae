// One request, one answer: a request the server refuses before reading its
// body closes the connection, and no byte sent as a body is ever served as a
// request of its own — the way a web page could otherwise slip a request
// without Origin past the guard.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/test_settings.h"
#include "test_server.h"
#include "testing/fake_peer.h"
#include "testing/raw_connection.h"
#include "testing/scoped_env.h"

namespace vel::testing {
namespace {

// What a hostile page hides in a body: a request that would write a file to
// Downloads if it were ever served.
std::string hiddenSave() {
  const std::string body = R"({"name": "smuggled.txt", "content": "pwned"})";
  return "POST /api/ge/tbc/save-file HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
         "Content-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string withBody(const std::string& head_lines) {
  const std::string body = hiddenSave();
  return head_lines + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class RequestSmugglingTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestSettings(); }
  ScopedProfile profile{"smuggling"};
  TestServer server;
};

TEST_F(RequestSmugglingTest, EarlyRefusalsCloseTheConnectionAndServeNoBody) {
  const std::string host = "Host: 127.0.0.1\r\n";
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const std::vector<Case> cases = {
      {"long URL", withBody("POST /api/ge/process?q=" + std::string(9000, 'a') + " HTTP/1.1\r\n" + host), 414},
      {"long header line", withBody("POST /api/ge/process HTTP/1.1\r\n" + host + "X-Pad: " + std::string(9000, 'p') + "\r\n"), 431},
      {"malformed request line", withBody("POST  /api/ge/process HTTP/1.1\r\n" + host), 400},
      {"repeated Content-Length", withBody("POST /api/ge/process HTTP/1.1\r\n" + host + "Content-Length: 0\r\n"), 400},
      {"length beside chunked", withBody("POST /api/ge/process HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n"), 400},
      {"repeated Host", withBody("POST /api/ge/process HTTP/1.1\r\n" + host + "Host: 127.0.0.1\r\n"), 400},
      {"no Host", withBody("POST /api/ge/process HTTP/1.1\r\n"), 400},
  };
  for (const auto& c : cases) {
    RawConnection conn(server.port(), 3);
    ASSERT_TRUE(conn.connected());
    conn.Send(c.request);
    auto answers = conn.Answers(2);
    ASSERT_EQ(answers.size(), 1u) << c.what;
    EXPECT_EQ(answers[0].rfind("HTTP/1.1 " + std::to_string(c.status), 0), 0u) << c.what << "\n" << answers[0];
    EXPECT_NE(answers[0].find("Connection: close"), std::string::npos) << c.what;
    EXPECT_NE(answers[0].find("\"ok\": false"), std::string::npos) << c.what;
    EXPECT_TRUE(conn.ClosedByServer()) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(profile.downloads() / "smuggled.txt"));
}

TEST_F(RequestSmugglingTest, BodiesOfServedRequestsAreNeverRequests) {
  // A GET's body, a body cut at its route's limit, and a body to a path
  // without a route: each is answered once, and the request hidden in it is
  // skipped; a request after it on the same connection is served.
  const std::string host = "Host: 127.0.0.1\r\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"GET with a body", withBody("GET /api/ge/banks HTTP/1.1\r\n" + host)},
      {"OPTIONS with a body", withBody("OPTIONS /api/ge/process HTTP/1.1\r\n" + host)},
      {"POST without a route", withBody("POST /nowhere HTTP/1.1\r\n" + host)},
  };
  for (const auto& [what, request] : cases) {
    RawConnection conn(server.port(), 3);
    conn.Send(request + "GET /api/ge/m2m/status HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n");
    auto answers = conn.Answers(3);
    ASSERT_EQ(answers.size(), 2u) << what;
    EXPECT_NE(answers[1].find("\"queue_counts\""), std::string::npos) << what << "\n" << answers[1].substr(0, 200);
  }
  EXPECT_FALSE(std::filesystem::exists(profile.downloads() / "smuggled.txt"));
}

TEST_F(RequestSmugglingTest, ExpectContinueGetsOneInterimAnswer) {
  RawConnection conn(server.port(), 3);
  const std::string body = R"({"iban": "GE29NB0000000101904917"})";
  conn.Send("POST /api/ge/validate-iban HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n");
  EXPECT_EQ(conn.Read(25), "HTTP/1.1 100 Continue\r\n\r\n");
  conn.Send(body);
  auto answers = conn.Answers(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].rfind("HTTP/1.1 200", 0), 0u) << answers[0];
}

}  // namespace
}  // namespace vel::testing
