#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <mutex>

#include "server/readiness_poller.h"
#include "server/socket_io.h"

namespace vel::app {

namespace {

SOCKET handle(int fd) { return static_cast<SOCKET>(static_cast<intptr_t>(fd)); }

void makeNonBlocking(SOCKET s) {
  u_long yes = 1;
  ioctlsocket(s, FIONBIO, &yes);
}

// Windows has no socketpair: two ends of a loopback connection of our own.
// A byte sent on `writer` makes `reader` readable, which ends a WSAPoll that
// watches it.
bool connectedPair(SOCKET& reader, SOCKET& writer) {
  reader = writer = INVALID_SOCKET;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof addr;
  if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0 && listen(listener, 1) == 0) {
    writer = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (writer != INVALID_SOCKET && connect(writer, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      reader = accept(listener, nullptr, nullptr);
    }
  }
  closesocket(listener);
  if (reader == INVALID_SOCKET) {
    if (writer != INVALID_SOCKET) closesocket(writer);
    writer = INVALID_SOCKET;
    return false;
  }
  BOOL one = TRUE;
  setsockopt(writer, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  makeNonBlocking(reader);
  makeNonBlocking(writer);
  return true;
}

}  // namespace

// The watched set is copied into each WSAPoll call; a socket watched or
// forgotten meanwhile interrupts the call, so the next one sees the change.
struct ReadinessPoller::State {
  std::mutex mu;
  std::vector<SOCKET> watched;
  SOCKET wake_reader = INVALID_SOCKET;
  SOCKET wake_writer = INVALID_SOCKET;
  bool paired = false;

  void wake() {
    if (!paired) return;
    const char byte = 1;
    send(wake_writer, &byte, 1, 0);  // a full queue already wakes the poll
  }
  void drainWakes() {
    char scrap[256];
    while (recv(wake_reader, scrap, sizeof scrap, 0) > 0) {
    }
  }
};

ReadinessPoller::ReadinessPoller() : state_(std::make_unique<State>()) {
  sockets::StartSockets();
  state_->paired = connectedPair(state_->wake_reader, state_->wake_writer);
}

ReadinessPoller::~ReadinessPoller() {
  if (state_->paired) {
    closesocket(state_->wake_reader);
    closesocket(state_->wake_writer);
  }
}

bool ReadinessPoller::Watch(int fd) {
  if (!state_->paired || fd < 0) return false;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->watched.push_back(handle(fd));
  }
  state_->wake();
  return true;
}

void ReadinessPoller::Forget(int fd) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    auto& w = state_->watched;
    const auto it = std::find(w.begin(), w.end(), handle(fd));
    if (it == w.end()) return;
    w.erase(it);
  }
  state_->wake();
}

std::vector<int> ReadinessPoller::Wait(std::chrono::milliseconds span) {
  std::vector<WSAPOLLFD> polled;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    polled.reserve(state_->watched.size() + 1);
    for (SOCKET s : state_->watched) polled.push_back(WSAPOLLFD{s, POLLRDNORM, 0});
  }
  if (state_->paired) polled.push_back(WSAPOLLFD{state_->wake_reader, POLLRDNORM, 0});
  if (polled.empty()) {
    Sleep(static_cast<DWORD>(span.count()));
    return {};
  }
  const int n = WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), static_cast<INT>(span.count()));
  std::vector<int> ready;
  if (n <= 0) return ready;
  std::lock_guard<std::mutex> lock(state_->mu);
  for (const WSAPOLLFD& p : polled) {
    if (p.revents == 0) continue;
    if (state_->paired && p.fd == state_->wake_reader) {
      state_->drainWakes();
      continue;
    }
    // Reported once: a socket forgotten since the copy was made is skipped.
    auto& w = state_->watched;
    const auto it = std::find(w.begin(), w.end(), p.fd);
    if (it == w.end()) continue;
    w.erase(it);
    ready.push_back(static_cast<int>(p.fd));
  }
  return ready;
}

void ReadinessPoller::Interrupt() { state_->wake(); }

}  // namespace vel::app
