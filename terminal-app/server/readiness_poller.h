// The system's part of the idle-connection watcher (idle_connections.h): a
// set of sockets waited on together until one becomes readable or hangs up.
// epoll on Linux (idle_connections_epoll.cpp); WSAPoll over the set and a
// wake-up socket pair on Windows (idle_connections_windows.cpp).
#pragma once

#include <chrono>
#include <memory>
#include <vector>

namespace vel::app {

class ReadinessPoller {
 public:
  ReadinessPoller();
  ~ReadinessPoller();
  ReadinessPoller(const ReadinessPoller&) = delete;
  ReadinessPoller& operator=(const ReadinessPoller&) = delete;

  // Watches `fd` once: after it has been reported ready it is no longer
  // watched. False when the socket cannot be watched.
  bool Watch(int fd);
  // Stops watching `fd` (before it is closed).
  void Forget(int fd);
  // Waits up to `span` and answers the sockets that became readable or hung
  // up (none when the span passed or Interrupt() was called). One thread
  // waits; the others may watch, forget and interrupt meanwhile.
  std::vector<int> Wait(std::chrono::milliseconds span);
  // Ends the current or next Wait at once.
  void Interrupt();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vel::app
