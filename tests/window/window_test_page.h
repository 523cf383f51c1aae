// A small page served by the window tests on a free loopback port, in place
// of the terminal's own page: the terminal started with that port finds it
// taken, opens its window on it anyway, and the page there reports what it
// sees to the test and runs the actions the test sends it.
//
// The page is served under a strict content security policy (inline script
// only by hash, connections only to its own origin), as the real page is.
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "support/crypto.h"
#include "support/encoding.h"

namespace vel::testing {

class WindowTestPage {
 public:
  // "hello" reports the page's start: whether velWindow is a function, what
  // local storage held from an earlier run, whether the policy stopped an
  // unhashed inline script. Each action from /next is run through velWindow
  // and its answer reported.
  static constexpr const char* kScript = R"JS(
(async () => {
  const report = (body) => fetch('/report', {method: 'POST', body: JSON.stringify(body)});
  const stored = localStorage.getItem('vel.window.test');
  localStorage.setItem('vel.window.test', 'kept');
  await report({kind: 'hello', binding: typeof window.velWindow, stored: stored,
                unhashed_ran: window.unhashedRan === true});
  for (;;) {
    const next = await fetch('/next');
    if (next.status !== 200) continue;
    const action = await next.text();
    let answer;
    try { answer = await window.velWindow(action); } catch (e) { answer = 'threw ' + e; }
    await report({kind: 'answer', action: action, type: typeof answer, answer: answer});
  }
})();
)JS";

  WindowTestPage() {
    const std::string policy = "default-src 'none'; script-src 'sha256-" +
                               support::Base64StdEncode(support::SHA256(kScript)) + "'; connect-src 'self'";
    const std::string page = std::string("<!doctype html><html><head><title>window test</title></head><body>") +
                             "<script>window.unhashedRan = true;</script><script>" + kScript +
                             "</script></body></html>";
    server_.Get("/api/ge/banks", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("[]", "application/json");
    });
    server_.Get("/client-ge", [policy, page](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Security-Policy", policy);
      res.set_content(page, "text/html; charset=utf-8");
    });
    server_.Post("/report", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mu_);
      reports_.push_back(nlohmann::json::parse(req.body, nullptr, false));
      changed_.notify_all();
      res.status = 204;
    });
    server_.Get("/next", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mu_);
      changed_.wait_for(lock, std::chrono::seconds(2), [this] { return closing_ || !actions_.empty(); });
      if (actions_.empty()) {
        res.status = 204;
        return;
      }
      res.set_content(actions_.front(), "text/plain");
      actions_.pop_front();
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }

  ~WindowTestPage() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      closing_ = true;
      changed_.notify_all();
    }
    server_.stop();
    thread_.join();
  }

  int port() const { return port_; }

  // The next action the page runs.
  void Send(const std::string& action) {
    std::lock_guard<std::mutex> lock(mu_);
    actions_.push_back(action);
    changed_.notify_all();
  }

  // The page's next report of a kind ("hello" or "answer"), or nullopt when
  // none comes within the time. Reports of other kinds are dropped: a page
  // closing may still report its answer to "close", or may not.
  std::optional<nlohmann::json> NextReport(const std::string& kind, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    std::unique_lock<std::mutex> lock(mu_);
    while (changed_.wait_until(lock, deadline, [this] { return !reports_.empty(); })) {
      nlohmann::json r = reports_.front();
      reports_.pop_front();
      if (r.is_object() && r.value("kind", "") == kind) return r;
    }
    return std::nullopt;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mu_;
  std::condition_variable changed_;
  std::deque<nlohmann::json> reports_;
  std::deque<std::string> actions_;
  bool closing_ = false;
};

}  // namespace vel::testing
