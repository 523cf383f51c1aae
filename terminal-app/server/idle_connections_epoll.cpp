/*
 * Waits on many sockets through one epoll instance, with an eventfd registered beside them so that
 * Interrupt() can end a wait from another thread.
 */
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "server/readiness_poller.h"

namespace vel::app {

namespace {
constexpr int kEventsPerWait = 64;
}  // namespace

struct ReadinessPoller::State {
  int epoll_fd = epoll_create1(EPOLL_CLOEXEC);
  int stop_fd = eventfd(0, EFD_CLOEXEC);  // an eventfd that ends a wait
};

ReadinessPoller::ReadinessPoller() : state_(std::make_unique<State>()) {
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = state_->stop_fd;
  epoll_ctl(state_->epoll_fd, EPOLL_CTL_ADD, state_->stop_fd, &ev);
}

ReadinessPoller::~ReadinessPoller() {
  close(state_->epoll_fd);
  close(state_->stop_fd);
}

bool ReadinessPoller::Watch(int fd) {
  epoll_event ev{};
  // One-shot: a reported socket stays registered but silent, so Forget must remove it before Watch
  // can add it again.
  ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
  ev.data.fd = fd;
  return epoll_ctl(state_->epoll_fd, EPOLL_CTL_ADD, fd, &ev) == 0;
}

void ReadinessPoller::Forget(int fd) { epoll_ctl(state_->epoll_fd, EPOLL_CTL_DEL, fd, nullptr); }

std::vector<int> ReadinessPoller::Wait(std::chrono::milliseconds span) {
  epoll_event events[kEventsPerWait];
  const int n = epoll_wait(state_->epoll_fd, events, kEventsPerWait, static_cast<int>(span.count()));
  std::vector<int> ready;
  // A failed or interrupted wait returns -1, which skips the loop and gives an empty list.
  for (int i = 0; i < n; ++i) {
    if (events[i].data.fd != state_->stop_fd) ready.push_back(events[i].data.fd);
  }
  return ready;
}

void ReadinessPoller::Interrupt() {
  // Nothing reads the counter back, so stop_fd stays readable and later waits return at once too.
  uint64_t one = 1;
  (void)!write(state_->stop_fd, &one, sizeof one);
}

}  // namespace vel::app
