// Starts the terminal's router in-process on a free loopback port for
// HTTP-level tests, and offers a small client for it. When the test run names
// a terminal program (terminal_process.h), the servers are that program
// instead, and the tests speak to it the same way.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "server/connection_server.h"
#include "server/router.h"
#include "support/json.h"
#include "terminal_process.h"

namespace vel::testing {

class TestServer {
 public:
  // `configure` adjusts the server before it starts listening; it needs the
  // in-process server (see VEL_SKIP_UNLESS_IN_PROCESS).
  explicit TestServer(const std::function<void(app::ConnectionServer&)>& configure = {}) {
    if ((process_ = SharedTerminalProcess())) {
      if (configure) ADD_FAILURE() << "a test that configures the server runs only with the server in this process";
      return;
    }
    server_ = app::NewRouter();
    if (configure) configure(*server_);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
  }
  ~TestServer() {
    if (process_ && ::testing::Test::HasFailure()) std::cerr << process_->Output() << "\n";
    if (!server_) return;
    server_->stop();
    thread_.join();
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // True when the tests speak to the terminal as a program of its own.
  static bool RunsAProgram() { return SharedTerminalProcess() != nullptr; }

  int port() const { return process_ ? process_->Port() : port_; }
  size_t open_connections() const {
    if (process_) {
      ADD_FAILURE() << "open connections are counted only with the server in this process";
      return 0;
    }
    return server_->open_connections();
  }
  // A path named in an answer, as this process can open it.
  std::string LocalPath(const std::string& answered) const {
    return process_ ? process_->program().LocalPath(answered) : answered;
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port()); }

  // A client that closes its connection after each request.
  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", port());
    c.set_keep_alive(false);
    c.set_read_timeout(60, 0);
    c.set_decompress(false);
    return c;
  }

  httplib::Result Get(const std::string& path, const httplib::Headers& h = {}) const {
    return Client().Get(path.c_str(), h);
  }
  httplib::Result Post(const std::string& path, const std::string& body, const httplib::Headers& h = {}) const {
    return Client().Post(path.c_str(), h, body, "application/json");
  }

  // Posts the body and parses the JSON answer, failing the calling test when
  // the status is not the expected one or the answer is not JSON.
  json::Node PostForJSON(const std::string& path, const std::string& body, int want_status,
                         const std::string& content_type = "application/json") const {
    return answerJSON(Client().Post(path.c_str(), body, content_type), want_status);
  }
  // The same for a GET.
  json::Node GetForJSON(const std::string& path, int want_status) const {
    return answerJSON(Client().Get(path.c_str()), want_status);
  }

 private:
  static json::Node answerJSON(const httplib::Result& res, int want_status) {
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, want_status) << res->body;
    auto doc = json::Parse(res->body);
    EXPECT_TRUE(doc.ok()) << res->body;
    return doc.ok() ? *doc : json::Node{};
  }

  std::unique_ptr<app::ConnectionServer> server_;
  int port_ = 0;
  std::thread thread_;
  TerminalProcess* process_ = nullptr;
};

}  // namespace vel::testing

// Skips the calling test when the terminal runs as a program of its own;
// `why` says what the test needs of the server in this process.
#define VEL_SKIP_UNLESS_IN_PROCESS(why)                  \
  if (!::vel::testing::TestServer::RunsAProgram()) {    \
  } else                                                 \
    GTEST_SKIP() << "the terminal runs as a program of its own; " << why
