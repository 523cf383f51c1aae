// The terminal's connection layer: requests that arrive together on one
// connection, a connection that idles between requests, and calls that wait
// on a peer, which must not take the workers the page's other requests need.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/test_settings.h"
#include "test_server.h"
#include "testing/fake_peer.h"
#include "testing/loopback_socket.h"
#include "testing/raw_connection.h"

namespace vel::testing {
namespace {

std::string get(const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

class ConnectionServerTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestSettings(); }
  TestServer server;
};

TEST_F(ConnectionServerTest, PipelinedAndIdleRequestsOnOneConnection) {
  RawConnection c(server.port());
  ASSERT_TRUE(c.connected());
  // Two requests in one write are answered in order.
  c.Send(get("/api/ge/banks") + get("/api/ge/m2m/status"));
  auto answers = c.Answers(2);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_NE(answers[0].find("\"TB\""), std::string::npos);
  EXPECT_NE(answers[1].find("\"audit_chain_valid\""), std::string::npos);
  // Idle long enough to be parked between requests, then asked again.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  c.Send(get("/api/ge/banks"));
  answers = c.Answers(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].rfind("HTTP/1.1 200", 0), 0u);
}

TEST_F(ConnectionServerTest, CallsWaitingOnAPeerLeaveWorkersForThePage) {
  // More officer-status calls than the server has workers, each held by the
  // officer-side service until the test lets go.
  std::atomic<bool> release{false};
  std::atomic<int> waiting{0};
  FakePeer officer;
  officer.Get(R"(/api/payments/.*)", [&](const httplib::Request&, httplib::Response& res) {
    ++waiting;
    for (int i = 0; i < 2000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.set_content(R"({"status": "ACSC"})", "application/json");
  });
  officer.Start();

  constexpr int kHeld = 18;
  std::vector<std::thread> callers;
  for (int i = 0; i < kHeld; ++i) {
    callers.emplace_back([&, i] {
      (void)server.Get("/api/ge/officer-status?id=PMT-" + std::to_string(i) + "&core_url=" + officer.base());
    });
  }
  for (int i = 0; i < 300 && waiting < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // every caller has reached a worker

  // Answered while the held calls still hold their workers (the terminal
  // itself gives up on the officer after 8 seconds).
  httplib::Client page = server.Client();
  page.set_read_timeout(5, 0);
  auto banks = page.Get("/api/ge/banks");
  const bool answered_while_held = !release && banks && banks->status == 200;
  release = true;
  for (auto& t : callers) t.join();
  EXPECT_TRUE(answered_while_held);
}

// A request with "Connection: close" is closed by the server first, which
// leaves the server's side of it in TIME_WAIT; a new server on that port
// must start at once all the same.
TEST(ConnectionServerPort, ATerminalStartedAgainAtOnceGetsItsPortBack) {
  VEL_SKIP_UNLESS_IN_PROCESS("the router is bound again in the test");
  InstallTestSettings();
  int port = 0;
  {
    TestServer first;
    port = first.port();
    RawConnection c(port);
    ASSERT_TRUE(c.connected());
    c.Send("GET /api/ge/banks HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    ASSERT_EQ(c.Answers(1).size(), 1u);
  }
  auto again = app::NewRouter();
  ASSERT_TRUE(again->bind_to_port("127.0.0.1", port)) << "port " << port;
  // Still no second listener beside a live one.
  auto beside = app::NewRouter();
  EXPECT_FALSE(beside->bind_to_port("127.0.0.1", port));
}

// Bound but not yet accepting: every connection of a burst waits in the
// kernel's queue instead of being refused or left hanging.
TEST(ConnectionServerPort, ABurstOfConnectionsWaitsInTheListeningQueue) {
  VEL_SKIP_UNLESS_IN_PROCESS("the router is bound in the test and never accepts");
  InstallTestSettings();
  auto server = app::NewRouter();
  const int port = server->bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  constexpr int kBurst = 200;
  std::vector<SocketHandle> sockets;
  for (int i = 0; i < kBurst; ++i) {
    const SocketHandle s = OpenTCPSocket();
    MakeNonBlocking(s);
    ConnectToLoopback(s, port);
    sockets.push_back(s);
  }
  // One deadline for all: a connection the queue had no room for never
  // completes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int established = 0;
  for (SocketHandle s : sockets) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (WaitConnected(s, std::max(left, std::chrono::milliseconds(0)))) ++established;
    CloseSocket(s);
  }
  EXPECT_EQ(established, kBurst);
}

}  // namespace
}  // namespace vel::testing
