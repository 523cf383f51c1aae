// Starts the terminal's router in-process on a free loopback port for
// HTTP-level tests, and offers a small client for it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "server/connection_server.h"
#include "server/router.h"
#include "support/json.h"

namespace vel::testing {

class TestServer {
 public:
  // `configure` adjusts the server before it starts listening.
  explicit TestServer(const std::function<void(app::ConnectionServer&)>& configure = {}) : server_(app::NewRouter()) {
    if (configure) configure(*server_);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
  }
  ~TestServer() {
    server_->stop();
    thread_.join();
  }
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return port_; }
  size_t open_connections() const { return server_->open_connections(); }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // A client that closes its connection after each request.
  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", port_);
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
    auto res = Client().Post(path.c_str(), body, content_type);
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, want_status) << res->body;
    auto doc = json::Parse(res->body);
    EXPECT_TRUE(doc.ok()) << res->body;
    return doc.ok() ? *doc : json::Node{};
  }

 private:
  std::unique_ptr<app::ConnectionServer> server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace vel::testing
