// Connections waiting for bytes: idle keep-alive connections between two
// requests, and connections whose request has not arrived whole. One thread
// watches them all (readiness_poller.h), so a waiting connection holds no worker: when
// bytes arrive, the connection is handed back to run on a worker; when its
// time-out passes first, or serving stops, it is woken to be dropped.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "server/readiness_poller.h"

namespace vel::app {

class IdleConnections {
 public:
  using Wake = std::function<void(bool readable)>;
  // `run` puts a resumed connection's work on a worker.
  explicit IdleConnections(std::function<void(std::function<void()>)> run);
  ~IdleConnections();
  IdleConnections(const IdleConnections&) = delete;
  IdleConnections& operator=(const IdleConnections&) = delete;

  // Watches `fd`: `wake(true)` is run through `run` once it is readable or
  // hung up; `wake(false)` on this thread's watcher when `idle` has passed
  // first, or at Stop(). After Stop() a parked socket is woken with false at
  // once.
  void Park(int fd, std::chrono::steady_clock::duration idle, Wake wake);
  // Ends the watcher and wakes every parked connection with false.
  void Stop();
  // Drops the connection parked longest ago (woken with false on the calling
  // thread), to make room for a new one; false when none is parked.
  bool EvictOldest();

 private:
  struct Parked {
    std::chrono::steady_clock::time_point since, deadline;
    Wake wake;
  };
  void watch();

  std::function<void(std::function<void()>)> run_;
  ReadinessPoller poller_;
  std::mutex mu_;
  std::unordered_map<int, Parked> parked_;
  bool stopped_ = false;
  std::thread watcher_;
};

}  // namespace vel::app
