// Clients that open connections and stop sending — half a head, half a body,
// or nothing at all — hold no worker: the page is answered all the while,
// unfinished requests time out with 408, a slow but steady upload still
// gets through, and beyond the connection cap the connection parked longest
// makes room.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/test_settings.h"
#include "test_server.h"
#include "testing/raw_connection.h"

namespace vel::testing {
namespace {

using std::chrono::milliseconds;

const std::string kHost = "Host: 127.0.0.1\r\n";

std::string unfinishedHead() { return "GET /api/ge/banks HTTP/1.1\r\n" + kHost + "X-Slow: "; }
std::string unfinishedBody() {
  return "POST /api/ge/process HTTP/1.1\r\n" + kHost + "Content-Length: 5000\r\n\r\n{\"amount\":";
}
std::string idleKeepAlive() { return "GET /api/ge/banks HTTP/1.1\r\n" + kHost + "\r\n"; }

class StalledClientsTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestSettings(); }
};

TEST_F(StalledClientsTest, ThePageIsAnsweredWhileManyClientsStall) {
  TestServer server;
  std::vector<std::unique_ptr<RawConnection>> stalled;
  for (int i = 0; i < 300; ++i) {
    const int kind = i % 3;
    auto c = std::make_unique<RawConnection>(server.port(), 5);
    ASSERT_TRUE(c->connected());
    c->Send(kind == 0 ? unfinishedHead() : kind == 1 ? unfinishedBody() : idleKeepAlive());
    if (kind == 2) {
      ASSERT_EQ(c->Answers(1).size(), 1u);
    }
    stalled.push_back(std::move(c));
  }
  httplib::Client page = server.Client();
  page.set_read_timeout(3, 0);
  for (int i = 0; i < 20; ++i) {
    auto banks = page.Get("/api/ge/banks");
    ASSERT_TRUE(banks) << "request " << i;
    EXPECT_EQ(banks->status, 200);
  }
}

TEST_F(StalledClientsTest, UnfinishedRequestsTimeOutWith408) {
  VEL_SKIP_UNLESS_IN_PROCESS("the time-outs are shortened on the server object");
  TestServer server([](app::ConnectionServer& s) { s.set_request_timeouts(milliseconds(400), milliseconds(400)); });
  // A head that trickles in a byte at a time still has to be whole in time.
  RawConnection head(server.port(), 5), body(server.port(), 5), trickle(server.port(), 5);
  head.Send(unfinishedHead());
  body.Send(unfinishedBody());
  const auto start = std::chrono::steady_clock::now();
  for (char ch : std::string("GET /api/ge/banks HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: abcdefghij")) {
    if (!trickle.TrySend(std::string(1, ch))) break;
    std::this_thread::sleep_for(milliseconds(30));
    if (std::chrono::steady_clock::now() - start > milliseconds(1500)) break;
  }
  for (RawConnection* c : {&head, &body, &trickle}) {
    auto answers = c->Answers(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].rfind("HTTP/1.1 408", 0), 0u) << answers[0];
    EXPECT_NE(answers[0].find("Connection: close"), std::string::npos);
    EXPECT_TRUE(c->ClosedByServer());
  }
}

TEST_F(StalledClientsTest, ASlowButSteadyUploadGetsThrough) {
  VEL_SKIP_UNLESS_IN_PROCESS("the time-outs are shortened on the server object");
  // Pieces every 100 ms against a body time-out of 400 ms, two seconds in
  // all: the time-out is about silence, not about the whole upload.
  TestServer server([](app::ConnectionServer& s) { s.set_request_timeouts(milliseconds(400), milliseconds(400)); });
  const std::string body = "{\"raw_remittance\": \"" + std::string(256 * 1024, 'r') + "\"}";
  RawConnection c(server.port(), 10);
  c.Send("POST /api/ge/transliterate HTTP/1.1\r\n" + kHost + "Content-Length: " + std::to_string(body.size()) +
         "\r\n\r\n");
  const size_t piece = body.size() / 20 + 1;
  for (size_t at = 0; at < body.size(); at += piece) {
    c.Send(body.substr(at, piece));
    std::this_thread::sleep_for(milliseconds(100));
  }
  auto answers = c.Answers(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].rfind("HTTP/1.1 200", 0), 0u) << answers[0].substr(0, 300);
}

TEST_F(StalledClientsTest, BeyondTheCapTheConnectionParkedLongestMakesRoom) {
  VEL_SKIP_UNLESS_IN_PROCESS("the cap is lowered and its open connections counted on the server object");
  TestServer server([](app::ConnectionServer& s) { s.set_max_connections(16); });
  std::vector<std::unique_ptr<RawConnection>> parked;
  for (int i = 0; i < 24; ++i) {
    parked.push_back(std::make_unique<RawConnection>(server.port(), 2));
    parked.back()->Send(i % 2 == 0 ? unfinishedHead() : idleKeepAlive());
    if (i % 2 == 1) {
      ASSERT_EQ(parked.back()->Answers(1).size(), 1u);
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  auto banks = server.Get("/api/ge/banks");
  ASSERT_TRUE(banks);
  EXPECT_EQ(banks->status, 200);
  EXPECT_LE(server.open_connections(), 16u);
  // The first ones were dropped, the last ones are still open.
  EXPECT_TRUE(parked.front()->ClosedByServer());
  EXPECT_FALSE(parked.back()->ClosedByServer());
}

}  // namespace
}  // namespace vel::testing
