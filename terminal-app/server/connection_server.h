// The HTTP server the terminal runs: the library's request parsing and
// routing over a connection layer of ours. A request is handed to a worker
// only once it has arrived whole (see request_framing.h): until then, and
// between requests, its connection is parked and holds no worker, so clients
// that stall cannot lock the page out. Unfinished heads and stalled bodies
// time out with 408; a malformed head is refused and its connection closed.
// The listening socket takes bursts of connections, the number of
// connections stays below the descriptor limit by dropping the one parked
// longest, and a handler can ask about the socket of its own request (has
// the page gone away?).
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "server/request_framing.h"

namespace vel::app {

// Connections the kernel queues for accepting while every worker is busy.
inline constexpr int kListenBacklog = 1024;
// A request's head must have arrived this long after its first byte, and a
// body that has started must not stop sending for longer than this.
inline constexpr std::chrono::seconds kHeaderTimeout{20};
inline constexpr std::chrono::seconds kBodyIdleTimeout{20};

class ConnectionServer : public httplib::Server {
 public:
  ConnectionServer();

  // The library's binding, then the listening queue widened to
  // kListenBacklog on the same thread: the library listens with a short
  // queue, and widening it later from the serving thread could meet a stop()
  // that is closing the socket.
  bool bind_to_port(const std::string& host, int port, int socket_flags = 0);
  int bind_to_any_port(const std::string& host, int socket_flags = 0);

  // The time limits of unfinished requests (tests shorten them).
  void set_request_timeouts(std::chrono::milliseconds header, std::chrono::milliseconds body_idle) {
    header_timeout_ = header;
    body_idle_timeout_ = body_idle;
  }
  // The most body bytes held for a request before it is served; a longer
  // body is read by the worker that serves it, and the connection closed
  // after the answer.
  void set_body_cap(BodyCap cap) { body_cap_ = std::move(cap); }
  // The most connections open at once; beyond it, the one parked longest is
  // dropped to admit a new one.
  void set_max_connections(size_t n) { max_connections_ = n; }
  size_t open_connections() const { return open_; }

  // Serves the requests that arrive on a socket that is already connected,
  // on the calling thread, until the peer stops sending; then closes it.
  // For feeding requests without a listener (fuzzing).
  void ServeConnectedSocket(int fd);

 private:
  bool process_and_close_socket(socket_t sock) override;
  struct Connection;
  void serve(std::shared_ptr<Connection> conn);
  // Serves one framed request; false when the connection ends after it.
  bool serveRequest(Connection& conn, const RequestFrame& frame);
  // Waits for more bytes: on this thread for a moment when no other work
  // waits (true: go on reading), else parked until `deadline`.
  bool awaitMore(std::shared_ptr<Connection>& conn, std::chrono::steady_clock::time_point deadline);
  bool stopped() const { return listening_ && svr_sock_ == INVALID_SOCKET; }

  std::atomic<bool> listening_{false};
  std::chrono::milliseconds header_timeout_ = kHeaderTimeout;
  std::chrono::milliseconds body_idle_timeout_ = kBodyIdleTimeout;
  BodyCap body_cap_;
  size_t max_connections_;
  std::atomic<size_t> open_{0};
};

// The socket whose request the calling thread is serving, or -1 outside one.
int CurrentConnectionSocket();
// Asks that the connection of the calling thread's request be closed once
// its answer is written (its body was not read to the end).
void CloseConnectionAfterAnswer();

}  // namespace vel::app
