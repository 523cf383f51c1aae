/*
 * Exercises the terminal's start-up: exit codes, what goes to each stream, the wait for a free
 * port and the wait for a server to answer. The system picks the occupied ports, which are held
 * either by a socket that stays silent or by a real HTTP server, because the port wait treats
 * those two differently. Most tests call the start-up functions in this process; one runs the
 * built program as a child. In the timing checks a lower bound proves that the code waited, and an
 * upper bound that it stopped in time.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "fixtures/test_settings.h"
#include "startup/startup.h"
#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/loopback_socket.h"
#include "testing/scoped_env.h"
#include "testing/system_traits.h"

namespace vel::app {
namespace {

// A socket that accepts connections (through the kernel backlog) but never answers.
struct SilentListener {
  // Members are initialised in the order written, so the socket must stay above the port that is
  // bound with it. Binding to port 0 lets the system choose a free port, and the number it chose
  // is kept for the tests.
  vel::testing::SocketHandle socket = vel::testing::OpenTCPSocket();
  int port = vel::testing::BindToLoopback(socket, 0);
  SilentListener() { vel::testing::ListenOn(socket, 16); }
  ~SilentListener() { vel::testing::CloseSocket(socket); }
};

// Usage goes to stderr for a bad option and for a help request alike; the exit code, 2 or 0, tells
// them apart. Each capture is read before the next one starts, as gtest allows only one per stream
// at a time.
TEST(Startup, BadOptionsExitTwoWithUsage) {
  ::testing::internal::CaptureStderr();
  int code = RunTerminal({"-port", "abc"});
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.find("Usage of vel-terminal:"), std::string::npos);
  EXPECT_NE(err.find("HTTP port for Vovizazn Client Terminal (default 8085)"), std::string::npos);
  EXPECT_NE(err.find("Open in default web browser instead of native WebView2 window"), std::string::npos);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunTerminal({"-nope"}), 2);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("-nope"), std::string::npos);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunTerminal({"-h"}), 0);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Usage of vel-terminal:"), std::string::npos);
}

TEST(Startup, HeadlessOnATakenPortStopsWithExitOne) {
  // With every setting present, so that no warning line comes first.
  vel::testing::InstallTestSettings();
  SilentListener taken;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // With both modes given, headless wins: the line expected on stdout is the headless one.
  int code = RunTerminal({"-headless", "-browser", "-port", std::to_string(taken.port)});
  std::string err = ::testing::internal::GetCapturedStderr();
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 1);
  // The listening line is printed even though the bind fails, so seeing it does not prove that the
  // server is up.
  EXPECT_EQ(out, "VEL-TIRA Vovizaz headless server listening on http://127.0.0.1:" + std::to_string(taken.port) +
                     "\n");
  const std::string stopped = "Server stopped: listen tcp 127.0.0.1:" + std::to_string(taken.port) + ": bind: ";
  // The reason after "bind: " is the system's own text, so its wording is compared only on Linux.
  // Elsewhere the extra 1 accounts for the newline, and at least one character of reason must
  // remain.
  if (vel::testing::kReasonsAreLinuxTexts) {
    EXPECT_EQ(err, stopped + "address already in use\n");
  } else {
    EXPECT_GT(err.size(), stopped.size() + 1);
    EXPECT_EQ(err.substr(0, stopped.size()), stopped);
  }
}

// As a process of its own: a start that fails ends with exit code 1 while
// the warm-up of the first payment may still be running, never by a signal.
TEST(Startup, HeadlessProcessOnATakenPortExitsWithOne) {
  SilentListener taken;
  vel::testing::ScopedProfile profile("taken-port");
  std::filesystem::create_directories(profile.dir());
  // Whether the warm-up is still running when the start fails depends on timing, so one run could
  // miss a bad exit; three give it more chances to show.
  for (int run = 0; run < 3; ++run) {
    const std::string out = (profile.dir() / "out.txt").string();
    const std::string err = (profile.dir() / "err.txt").string();
    vel::testing::ChildProcess terminal({VEL_TERMINAL_BINARY, "-headless", "-port", std::to_string(taken.port)},
                                        {{"HOME", profile.dir().string()}}, out, err);
    EXPECT_EQ(terminal.WaitExit(std::chrono::seconds(60)), 1) << vel::testing::ReadFile(err);
  }
}

TEST(Startup, OutOfRangePortIsAListenError) {
  // Port numbers end at 65535. Both values are refused with a text that names the port alone,
  // without the loopback address seen in bind errors.
  EXPECT_EQ(listenError(70000), "listen tcp: address 70000: invalid port");
  EXPECT_EQ(listenError(-1), "listen tcp: address -1: invalid port");
}

// Window and browser modes wait for a port that a copy closed a moment ago
// still holds, give up on one that stays taken, and stop at once when
// another copy answers on it (its page is the one to show).
TEST(Startup, ARefusedPortIsTriedAgainForAWhile) {
  auto url = [](int port) { return "http://127.0.0.1:" + std::to_string(port) + "/api/ge/banks"; };
  {
    vel::testing::SocketHandle held = vel::testing::OpenTCPSocket();
    const int port = vel::testing::BindToLoopback(held, 0);
    vel::testing::ListenOn(held, 16);
    // The clock below starts after this thread does, so the measured wait can come out slightly
    // under 700 ms; the 600 ms bound leaves room for that.
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      vel::testing::CloseSocket(held);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(awaitFreePort(port, std::chrono::seconds(8), url(port)), "");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
    // The thread uses the socket handle by reference, so it has to finish before this block ends.
    release.join();
  }
  {
    SilentListener taken;
    const auto start = std::chrono::steady_clock::now();
    // The silent socket takes connections but never replies, so it must not pass for another copy.
    // The call uses up its full 800 ms and then returns the bind error.
    const std::string err = awaitFreePort(taken.port, std::chrono::milliseconds(800), url(taken.port));
    EXPECT_EQ(err.rfind("listen tcp 127.0.0.1:" + std::to_string(taken.port) + ": bind: ", 0), 0u) << err;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
  }
  {
    httplib::Server other_copy;
    other_copy.Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("[]", "text/plain"); });
    const int port = other_copy.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { other_copy.listen_after_bind(); });
    const auto start = std::chrono::steady_clock::now();
    // The server answers the probe URL, so the call must return an error long before its 8 seconds
    // are over; 3 seconds is the limit allowed.
    EXPECT_NE(awaitFreePort(port, std::chrono::seconds(8), url(port)), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    other_copy.stop();
    serving.join();
  }
  EXPECT_EQ(awaitFreePort(70000, std::chrono::seconds(8), url(70000)), "listen tcp: address 70000: invalid port");
}

TEST(Startup, PageURLCarriesALocalTimeStamp) {
  EXPECT_EQ(baseURL(8085), "http://127.0.0.1:8085");
  // The stamp changes from call to call, so only its shape is checked: exactly 14 digits with
  // nothing after them.
  EXPECT_TRUE(std::regex_match(pageURL(8085), std::regex(R"(http://127\.0\.0\.1:8085/client-ge\?v=\d{14})")))
      << pageURL(8085);
}

TEST(Startup, ReadinessProbeStopsAtTheFirstAnswer) {
  httplib::Server svr;
  // Counts requests, not status codes. A probe that went on asking after the 503 would push it
  // above 1.
  int status_seen = 0;
  svr.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
    ++status_seen;
    res.status = 503;  // any answer counts
  });
  int port = svr.bind_to_any_port("127.0.0.1");
  std::thread t([&] { svr.listen_after_bind(); });
  auto start = std::chrono::steady_clock::now();
  waitServerReady("http://127.0.0.1:" + std::to_string(port) + "/api/ge/banks", std::chrono::seconds(10));
  auto waited = std::chrono::steady_clock::now() - start;
  // Stopping and joining come before the checks, so no handler can still be changing the counter
  // when it is read.
  svr.stop();
  t.join();
  EXPECT_EQ(status_seen, 1);
  EXPECT_LT(waited, std::chrono::seconds(5));
}

TEST(Startup, ReadinessProbeGivesUpAtTheDeadline) {
  // Connecting succeeds here, so a refused connection cannot end an attempt; the probe has to
  // limit its own wait for a reply.
  SilentListener silent;
  auto start = std::chrono::steady_clock::now();
  waitServerReady("http://127.0.0.1:" + std::to_string(silent.port) + "/", std::chrono::milliseconds(900));
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(900));
  // An overrun of up to 850 ms is accepted, which puts the limit at 1750 ms, so a request still
  // pending at the deadline cannot hold up the start for long.
  EXPECT_LT(waited, std::chrono::milliseconds(900 + 350 + 500));
}

}  // namespace
}  // namespace vel::app
