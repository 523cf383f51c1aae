/*
 * Keeps parked connections in a map under one mutex until bytes arrive, their time runs out, or
 * they are evicted or stopped. Whoever removes an entry under the lock takes its wake with it, so
 * competing paths cannot both run it. Wakes are called after the lock is released, so one may call
 * Park again without deadlocking.
 */
#include "server/idle_connections.h"

#include <vector>

namespace vel::app {

namespace {
// How often the watcher looks for connections idle past their time-out.
constexpr std::chrono::milliseconds kSweep{250};
}  // namespace

IdleConnections::IdleConnections(std::function<void(std::function<void()>)> run)
    : run_(std::move(run)) {
  watcher_ = std::thread([this] { watch(); });
}

IdleConnections::~IdleConnections() { Stop(); }

void IdleConnections::Park(int fd, std::chrono::steady_clock::duration idle, Wake wake) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!stopped_) {
      // Entered before the socket is watched, so that an event that comes at
      // once finds it.
      const auto now = std::chrono::steady_clock::now();
      parked_[fd] = Parked{now, now + idle, std::move(wake)};
      if (poller_.Watch(fd)) return;
      // The callback was moved into the map, so it is taken back before the entry is erased; the
      // refusal is then reported by wake(false) below, outside the lock.
      wake = std::move(parked_[fd].wake);
      parked_.erase(fd);
    }
  }
  wake(false);
}

void IdleConnections::Stop() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (stopped_) return;
    stopped_ = true;
  }
  poller_.Interrupt();
  // Joined without holding the lock, which the watcher needs in order to see stopped_ and return.
  watcher_.join();
  std::unordered_map<int, Parked> left;
  {
    std::lock_guard<std::mutex> lock(mu_);
    left.swap(parked_);
  }
  for (auto& [fd, p] : left) {
    poller_.Forget(fd);
    p.wake(false);
  }
}

bool IdleConnections::EvictOldest() {
  Wake wake;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto oldest = parked_.end();
    for (auto it = parked_.begin(); it != parked_.end(); ++it) {
      if (oldest == parked_.end() || it->second.since < oldest->second.since) oldest = it;
    }
    if (oldest == parked_.end()) return false;
    poller_.Forget(oldest->first);
    wake = std::move(oldest->second.wake);
    parked_.erase(oldest);
  }
  wake(false);
  return true;
}

void IdleConnections::watch() {
  auto next_sweep = std::chrono::steady_clock::now();
  for (;;) {
    const std::vector<int> readable = poller_.Wait(kSweep);
    std::vector<Wake> ready, expired;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (stopped_) return;
      for (const int fd : readable) {
        auto it = parked_.find(fd);
        // Evicted between the wait and the lock: its wake has already been taken.
        if (it == parked_.end()) continue;
        poller_.Forget(it->first);
        ready.push_back(std::move(it->second.wake));
        parked_.erase(it);
      }
      const auto now = std::chrono::steady_clock::now();
      // Readable sockets can end the wait early, so the full scan is held to one per kSweep: a
      // deadline 100 ms after a sweep is acted on about 250 ms after it.
      const bool sweep = now >= next_sweep;
      if (sweep) next_sweep = now + kSweep;
      for (auto it = parked_.begin(); sweep && it != parked_.end();) {
        if (it->second.deadline > now) {
          ++it;
          continue;
        }
        poller_.Forget(it->first);
        expired.push_back(std::move(it->second.wake));
        it = parked_.erase(it);
      }
    }
    for (auto& wake : ready) run_([wake = std::move(wake)] { wake(true); });
    for (auto& wake : expired) wake(false);
  }
}

}  // namespace vel::app
