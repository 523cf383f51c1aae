#include "server/idle_connections.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <vector>

namespace vel::app {

namespace {
// How often the watcher looks for connections idle past their time-out.
constexpr int kSweepMillis = 250;
}  // namespace

IdleConnections::IdleConnections(std::function<void(std::function<void()>)> run)
    : run_(std::move(run)), epoll_fd_(epoll_create1(EPOLL_CLOEXEC)), stop_fd_(eventfd(0, EFD_CLOEXEC)) {
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = stop_fd_;
  epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, stop_fd_, &ev);
  watcher_ = std::thread([this] { watch(); });
}

IdleConnections::~IdleConnections() {
  Stop();
  close(epoll_fd_);
  close(stop_fd_);
}

void IdleConnections::Park(int fd, std::chrono::steady_clock::duration idle, Wake wake) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!stopped_) {
      // Entered before the socket is watched, so that an event that comes at
      // once finds it.
      const auto now = std::chrono::steady_clock::now();
      parked_[fd] = Parked{now, now + idle, std::move(wake)};
      epoll_event ev{};
      ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
      ev.data.fd = fd;
      if (epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &ev) == 0) return;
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
  uint64_t one = 1;
  (void)!write(stop_fd_, &one, sizeof one);
  watcher_.join();
  std::unordered_map<int, Parked> left;
  {
    std::lock_guard<std::mutex> lock(mu_);
    left.swap(parked_);
  }
  for (auto& [fd, p] : left) {
    epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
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
    epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, oldest->first, nullptr);
    wake = std::move(oldest->second.wake);
    parked_.erase(oldest);
  }
  wake(false);
  return true;
}

void IdleConnections::watch() {
  std::vector<epoll_event> events(64);
  auto next_sweep = std::chrono::steady_clock::now();
  for (;;) {
    int n = epoll_wait(epoll_fd_, events.data(), static_cast<int>(events.size()), kSweepMillis);
    std::vector<Wake> ready, expired;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (stopped_) return;
      for (int i = 0; i < n; ++i) {
        auto it = parked_.find(events[i].data.fd);
        if (it == parked_.end()) continue;
        epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, it->first, nullptr);
        ready.push_back(std::move(it->second.wake));
        parked_.erase(it);
      }
      const auto now = std::chrono::steady_clock::now();
      const bool sweep = now >= next_sweep;
      if (sweep) next_sweep = now + std::chrono::milliseconds(kSweepMillis);
      for (auto it = parked_.begin(); sweep && it != parked_.end();) {
        if (it->second.deadline > now) {
          ++it;
          continue;
        }
        epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, it->first, nullptr);
        expired.push_back(std::move(it->second.wake));
        it = parked_.erase(it);
      }
    }
    for (auto& wake : ready) run_([wake = std::move(wake)] { wake(true); });
    for (auto& wake : expired) wake(false);
  }
}

}  // namespace vel::app
