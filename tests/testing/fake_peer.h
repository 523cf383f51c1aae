// A fake outside peer (bank gateway, officer-side service) on a free
// 127.0.0.1 port. Register the answers first, then Start(); every request
// that reaches a registered route is recorded before it is answered.
#pragma once

#include <httplib.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/connection_server.h"
#include "testing/loopback_socket.h"

namespace vel::testing {

struct RecordedRequest {
  std::string method;
  std::string path;    // decoded path, without the query
  std::string target;  // the request target as sent, query included
  httplib::Headers headers;
  std::string body;

  std::string Header(const std::string& name) const {
    auto it = headers.find(name);  // httplib compares header names without case
    return it == headers.end() ? std::string() : it->second;
  }
};

class FakePeer {
 public:
  using Answer = std::function<void(const httplib::Request&, httplib::Response&)>;

  // A plain-HTTP peer on the terminal's own connection layer, so that its
  // answers can watch their caller's socket (app::CurrentConnectionSocket).
  FakePeer() : server_(std::make_unique<app::ConnectionServer>()) {}
  // A peer over TLS that may demand a client certificate signed by client_ca.
  FakePeer(const std::string& cert, const std::string& key, const std::string& client_ca = "")
      : server_(std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str(),
                                                     client_ca.empty() ? nullptr : client_ca.c_str())),
        scheme_("https") {}
  ~FakePeer() {
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }
  FakePeer(const FakePeer&) = delete;
  FakePeer& operator=(const FakePeer&) = delete;

  FakePeer& Get(const std::string& pattern, Answer a) {
    server_->Get(pattern, recording(std::move(a)));
    return *this;
  }
  FakePeer& Post(const std::string& pattern, Answer a) {
    server_->Post(pattern, recording(std::move(a)));
    return *this;
  }

  void Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
  }

  // Starts on a given port; false when another program holds it.
  bool StartOn(int port) {
    if (!server_->bind_to_port("127.0.0.1", port)) return false;
    port_ = port;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
    return true;
  }

  // Forgets the requests recorded so far.
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    requests_.clear();
  }

  int port() const { return port_; }
  std::string base() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }

  std::vector<RecordedRequest> Requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
  }
  RecordedRequest Last() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_.empty() ? RecordedRequest{} : requests_.back();
  }

 private:
  httplib::Server::Handler recording(Answer a) {
    return [this, a = std::move(a)](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(mu_);
        requests_.push_back({req.method, req.path, req.target, req.headers, req.body});
      }
      a(req, res);
    };
  }

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_ = "http";
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::vector<RecordedRequest> requests_;
};

// Answers with a fixed status, content type and body.
inline FakePeer::Answer Reply(int status, std::string body, std::string type = "application/json") {
  return [=](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, type);
  };
}

// A loopback port on which nothing listens: bound once to learn a free
// number, then released.
inline int UnusedLoopbackPort() {
  const SocketHandle s = OpenTCPSocket();
  const int port = BindToLoopback(s, 0);
  CloseSocket(s);
  return port;
}

}  // namespace vel::testing
