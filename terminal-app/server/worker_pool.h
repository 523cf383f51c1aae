// The threads that serve the terminal's connections: a fixed number sized
// from the machine, fed from one queue. A connection takes a worker only
// while a request of it is read, handled and answered; between requests it
// waits in the idle set, watched by one thread, and comes back to the queue
// when its next request arrives.
//
// Long requests (live bank and officer-side calls that wait on a peer for up
// to minutes) step out of the count for their duration: the pool starts a
// stand-in worker, so that they never starve the page's other requests. At
// most `long_lane` of them do so at once; a further one waits for a place.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "server/idle_connections.h"

namespace vel::app {

// Workers for a machine with `cores` processors: enough for the requests that
// wait on reading a slow body or writing to a slow reader, few enough that
// CPU-bound work does not thrash.
size_t WorkerCountFor(unsigned cores);

class WorkerPool : public httplib::TaskQueue {
 public:
  WorkerPool(size_t workers, size_t long_lane);
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void enqueue(std::function<void()> fn) override;
  // Drops the idle connections, then waits for every running job to end.
  void shutdown() override;

  // Hands an idle keep-alive socket to the idle set: `wake(true)` runs on a
  // worker once data (or a hang-up) arrives, `wake(false)` when it stayed
  // idle for `idle` or the pool shuts down.
  void Park(int fd, std::chrono::steady_clock::duration idle, std::function<void(bool readable)> wake);

  // Drops the connection parked longest ago; false when none is parked.
  bool EvictOldestParked() { return idle_.EvictOldest(); }

  // True when no job waits for a worker.
  bool Quiet();

  // The pool whose worker is the calling thread, or null.
  static WorkerPool* Current();
  // Runs `work` as a long request when the caller is a pool worker (see
  // above); elsewhere simply runs it.
  static void RunLong(const std::function<void()>& work);

 private:
  void startWorker();
  void work();
  bool surplus() const { return threads_ - long_running_ > workers_; }

  const size_t workers_;
  const size_t long_lane_;
  std::mutex mu_;
  std::condition_variable ready_;      // a job arrived, shutdown began, or a worker became surplus
  std::condition_variable long_slot_;  // a long request ended
  std::condition_variable done_;       // the last worker ended
  std::deque<std::function<void()>> jobs_;
  size_t threads_ = 0;
  size_t long_running_ = 0;
  bool stopping_ = false;
  IdleConnections idle_;
};

}  // namespace vel::app
