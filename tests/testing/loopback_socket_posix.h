// The loopback socket calls on BSD sockets (included by loopback_socket.h).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>

namespace vel::testing {

using SocketHandle = int;

inline sockaddr_in LoopbackAddress(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

inline SocketHandle OpenTCPSocket() { return ::socket(AF_INET, SOCK_STREAM, 0); }
inline void CloseSocket(SocketHandle s) { ::close(s); }

// Binds to 127.0.0.1:port (0: any free port) and returns the port bound, or
// 0 when binding failed.
inline int BindToLoopback(SocketHandle s, int port) {
  sockaddr_in a = LoopbackAddress(port);
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 0;
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}
inline bool ListenOn(SocketHandle s, int backlog) { return ::listen(s, backlog) == 0; }

// Connects to 127.0.0.1:port; on a non-blocking socket a connection still
// under way counts as started (WaitConnected tells how it ended).
inline bool ConnectToLoopback(SocketHandle s, int port) {
  sockaddr_in a = LoopbackAddress(port);
  return ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 || errno == EINPROGRESS;
}
inline void MakeNonBlocking(SocketHandle s) { ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK); }
// True once the connection under way has been established within `span`.
inline bool WaitConnected(SocketHandle s, std::chrono::milliseconds span) {
  pollfd p{s, POLLOUT, 0};
  int error = 0;
  socklen_t len = sizeof error;
  return ::poll(&p, 1, static_cast<int>(span.count())) == 1 &&
         ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

// A receive that waits longer than `seconds` fails and ReceiveTimedOut() says so.
inline void SetReceiveTimeout(SocketHandle s, int seconds) {
  timeval tv{seconds, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}
// Bytes sent, or < 0; a peer that has gone raises no signal.
inline long SendBytes(SocketHandle s, const char* data, size_t size) {
  return static_cast<long>(::send(s, data, size, MSG_NOSIGNAL));
}
// Bytes received, 0 at the end of the stream, < 0 on a failure or time-out.
inline long ReceiveBytes(SocketHandle s, char* buf, size_t size) {
  return static_cast<long>(::recv(s, buf, size, 0));
}
inline bool ReceiveTimedOut() { return errno == EAGAIN || errno == EWOULDBLOCK; }

}  // namespace vel::testing
