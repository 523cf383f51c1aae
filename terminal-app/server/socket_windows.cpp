#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "server/socket_io.h"
#include "system/wide_text.h"

namespace vel::app::sockets {

namespace {

SOCKET handle(int fd) { return static_cast<SOCKET>(static_cast<intptr_t>(fd)); }

// The numeric host and port of a socket address.
void addressOf(const sockaddr_storage& a, int len, std::string& ip, int& port) {
  char host[NI_MAXHOST] = {0};
  char service[NI_MAXSERV] = {0};
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&a), len, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return;
  }
  ip = host;
  port = std::atoi(service);
}

long byteCount(int n) {
  if (n != SOCKET_ERROR) return n;
  return WSAGetLastError() == WSAEWOULDBLOCK ? kWouldBlock : kFailed;
}

int clampedSize(size_t size) { return static_cast<int>(std::min<size_t>(size, 1u << 30)); }

std::string reason(const char* op, int err) {
  std::string text = sys::SystemMessage(static_cast<unsigned long>(err));
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return std::string(op) + ": " + text;
}

}  // namespace

// The HTTP library leaves Winsock's start to the program; libcurl starts it
// again for itself, which Winsock counts.
void StartSockets() {
  static std::once_flag started;
  std::call_once(started, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
}

// Winsock's SO_REUSEADDR would let a second process take over a port that
// the terminal listens on; SO_EXCLUSIVEADDRUSE refuses any other socket.
void ClaimListeningAddress(int fd) {
  BOOL yes = TRUE;
  setsockopt(handle(fd), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
}

bool Listen(int fd, int backlog) { return ::listen(handle(fd), backlog) == 0; }

// Winsock cannot be told per call not to wait, so the socket itself is made
// non-blocking; every wait is then an explicit WaitReady.
void PrepareConnection(int fd) {
  BOOL one = TRUE;
  setsockopt(handle(fd), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  u_long non_blocking = 1;
  ioctlsocket(handle(fd), FIONBIO, &non_blocking);
}

long ReceiveNow(int fd, char* buf, size_t size) { return byteCount(recv(handle(fd), buf, clampedSize(size), 0)); }

// Winsock raises no signal for a peer that has gone; the send just fails.
long SendNow(int fd, const char* data, size_t size) {
  return byteCount(send(handle(fd), data, clampedSize(size), 0));
}

bool WaitReady(int fd, Readiness what, std::chrono::microseconds span) {
  const SHORT events = what == Readiness::kReadable ? POLLRDNORM : POLLWRNORM;
  // WSAPoll counts milliseconds: a wait of a few microseconds becomes one.
  const auto millis = span.count() <= 0 ? 0 : (span.count() + 999) / 1000;
  WSAPOLLFD p{handle(fd), events, 0};
  const int n = WSAPoll(&p, 1, static_cast<INT>(std::min<long long>(millis, INT_MAX)));
  return n > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

// A readable socket whose next byte is the end of the stream (or whose peek
// fails) has lost its peer; bytes still to be read stay where they are.
bool PeerHasClosed(int fd) {
  WSAPOLLFD p{handle(fd), POLLRDNORM, 0};
  if (WSAPoll(&p, 1, 0) <= 0) return false;
  if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  char next;
  const int n = recv(handle(fd), &next, 1, MSG_PEEK);
  return n == 0 || (n == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK);
}

void ShutdownSending(int fd) { shutdown(handle(fd), SD_SEND); }

void CloseConnection(int fd) {
  shutdown(handle(fd), SD_BOTH);
  closesocket(handle(fd));
}

bool PeerAddress(int fd, std::string& ip, int& port) {
  sockaddr_storage a{};
  int len = sizeof a;
  if (getpeername(handle(fd), reinterpret_cast<sockaddr*>(&a), &len) != 0) return false;
  addressOf(a, len, ip, port);
  return true;
}

bool LocalAddress(int fd, std::string& ip, int& port) {
  sockaddr_storage a{};
  int len = sizeof a;
  if (getsockname(handle(fd), reinterpret_cast<sockaddr*>(&a), &len) != 0) return false;
  addressOf(a, len, ip, port);
  return true;
}

std::string TryListening(int port) {
  StartSockets();
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return reason("socket", WSAGetLastError());
  ClaimListeningAddress(static_cast<int>(s));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<u_short>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string err;
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    err = reason("bind", WSAGetLastError());
  } else if (::listen(s, 1) != 0) {
    err = reason("listen", WSAGetLastError());
  }
  closesocket(s);
  return err;
}

}  // namespace vel::app::sockets
