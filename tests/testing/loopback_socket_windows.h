// The loopback socket calls on Winsock (included by loopback_socket.h).
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <cstddef>

#include "server/socket_io.h"

namespace vel::testing {

using SocketHandle = SOCKET;

inline sockaddr_in LoopbackAddress(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<u_short>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

inline SocketHandle OpenTCPSocket() {
  app::sockets::StartSockets();
  return ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}
inline void CloseSocket(SocketHandle s) { ::closesocket(s); }

// Binds to 127.0.0.1:port (0: any free port) and returns the port bound, or
// 0 when binding failed. Winsock would let a second socket share a port
// without SO_EXCLUSIVEADDRUSE, which the tests' ports must not allow.
inline int BindToLoopback(SocketHandle s, int port) {
  BOOL yes = TRUE;
  ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
  sockaddr_in a = LoopbackAddress(port);
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 0;
  int len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}
inline bool ListenOn(SocketHandle s, int backlog) { return ::listen(s, backlog) == 0; }

// Connects to 127.0.0.1:port; on a non-blocking socket a connection still
// under way counts as started (WaitConnected tells how it ended).
inline bool ConnectToLoopback(SocketHandle s, int port) {
  sockaddr_in a = LoopbackAddress(port);
  return ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 || WSAGetLastError() == WSAEWOULDBLOCK;
}
inline void MakeNonBlocking(SocketHandle s) {
  u_long one = 1;
  ::ioctlsocket(s, FIONBIO, &one);
}
// True once the connection under way has been established within `span`.
inline bool WaitConnected(SocketHandle s, std::chrono::milliseconds span) {
  WSAPOLLFD p{s, POLLOUT, 0};
  int error = 0;
  int len = sizeof error;
  return ::WSAPoll(&p, 1, static_cast<INT>(span.count())) == 1 &&
         ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len) == 0 && error == 0;
}

// A receive that waits longer than `seconds` fails and ReceiveTimedOut() says so.
inline void SetReceiveTimeout(SocketHandle s, int seconds) {
  DWORD ms = static_cast<DWORD>(seconds) * 1000;
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}
// Bytes sent, or < 0 (Winsock raises no signal for a peer that has gone).
inline long SendBytes(SocketHandle s, const char* data, size_t size) {
  return ::send(s, data, static_cast<int>(size), 0);
}
// Bytes received, 0 at the end of the stream, < 0 on a failure or time-out.
inline long ReceiveBytes(SocketHandle s, char* buf, size_t size) {
  return ::recv(s, buf, static_cast<int>(size), 0);
}
inline bool ReceiveTimedOut() { return WSAGetLastError() == WSAETIMEDOUT; }

}  // namespace vel::testing
