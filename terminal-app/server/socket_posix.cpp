/*
 * Carries out the connection layer's socket calls on POSIX systems and folds their results into
 * byte counts or the two negative answers. ReceiveNow and SendNow pass MSG_DONTWAIT, so a caller
 * that gets kWouldBlock can wait in WaitReady and try again. Receive, send and wait repeat a call
 * that a signal interrupted, so a signal is not taken for a broken connection. Nothing is kept
 * between calls.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "server/socket_io.h"

namespace vel::app::sockets {

namespace {

// For any other address family ip becomes "" and port keeps the caller's value.
void addressOf(const sockaddr_storage& a, std::string& ip, int& port) {
  char buf[INET6_ADDRSTRLEN] = {0};
  if (a.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(a);
    inet_ntop(AF_INET, &in.sin_addr, buf, sizeof buf);
    port = ntohs(in.sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(a);
    inet_ntop(AF_INET6, &in6.sin6_addr, buf, sizeof buf);
    port = ntohs(in6.sin6_port);
  }
  ip = buf;
}

// Must run straight after the socket call, while errno still belongs to it.
long byteCount(ssize_t n) {
  if (n >= 0) return static_cast<long>(n);
  return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kFailed;
}

std::string reason(const char* op, int err) {
  std::string text = std::strerror(err);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return std::string(op) + ": " + text;
}

}  // namespace

void StartSockets() {}

// SO_REUSEADDR waits for nothing (a terminal closed and started again gets
// its port back at once, its old connections in TIME_WAIT notwithstanding)
// but still refuses a port that another process listens on.
void ClaimListeningAddress(int fd) {
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

bool Listen(int fd, int backlog) { return ::listen(fd, backlog) == 0; }

// The socket stays blocking: the calls below ask for no waiting one by one.
void PrepareConnection(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

long ReceiveNow(int fd, char* buf, size_t size) {
  ssize_t n;
  do {
    n = recv(fd, buf, size, MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  return byteCount(n);
}

long SendNow(int fd, const char* data, size_t size) {
  ssize_t n;
  do {
    // Without MSG_NOSIGNAL a vanished peer would raise SIGPIPE, which by default ends the process.
    n = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  return byteCount(n);
}

bool WaitReady(int fd, Readiness what, std::chrono::microseconds span) {
  const short events = what == Readiness::kReadable ? POLLIN : POLLOUT;
  const auto micros = span.count() < 0 ? 0 : span.count();
  // ppoll takes nanoseconds, so waits below a millisecond survive: 1,500,000 microseconds become 1
  // s and 500,000,000 ns.
  const timespec wait{static_cast<time_t>(micros / 1000000), static_cast<long>(micros % 1000000) * 1000};
  pollfd p{fd, events, 0};
  int n;
  do {
    n = ppoll(&p, 1, &wait, nullptr);
  } while (n < 0 && errno == EINTR);
  return n > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

bool PeerHasClosed(int fd) {
  // POLLRDHUP is raised even while unread bytes are queued, so a true answer does not mean the
  // input is drained.
  pollfd p{fd, POLLRDHUP, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  return (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void ShutdownSending(int fd) { shutdown(fd, SHUT_WR); }

void CloseConnection(int fd) {
  // Acts on the connection itself, whereas close only drops this descriptor.
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

bool PeerAddress(int fd, std::string& ip, int& port) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return false;
  addressOf(a, ip, port);
  return true;
}

bool LocalAddress(int fd, std::string& ip, int& port) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return false;
  addressOf(a, ip, port);
  return true;
}

// The port is free again on return, so the later bind can still fail and needs its own check.
std::string TryListening(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return reason("socket", errno);
  ClaimListeningAddress(fd);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string err;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // The text is built before close, which may change errno.
    err = reason("bind", errno);
  } else if (::listen(fd, 1) != 0) {
    err = reason("listen", errno);
  }
  close(fd);
  return err;
}

}  // namespace vel::app::sockets
