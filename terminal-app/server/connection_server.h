// The HTTP server the terminal runs: the library's request parsing and
// routing over a connection layer of ours. Each accepted socket is served by
// the worker pool one request at a time and parked between requests, the
// listening socket takes bursts of connections, and a handler can ask about
// the socket of its own request (has the page gone away?).
#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>

namespace vel::app {

// Connections the kernel queues for accepting while every worker is busy.
inline constexpr int kListenBacklog = 1024;

class ConnectionServer : public httplib::Server {
 public:
  ConnectionServer();

  // The library's binding, then the listening queue widened to
  // kListenBacklog on the same thread: the library listens with a short
  // queue, and widening it later from the serving thread could meet a stop()
  // that is closing the socket.
  bool bind_to_port(const std::string& host, int port, int socket_flags = 0);
  int bind_to_any_port(const std::string& host, int socket_flags = 0);

  // Serves the requests that arrive on a socket that is already connected,
  // on the calling thread, until the peer stops sending; then closes it.
  // For feeding requests without a listener (fuzzing).
  void ServeConnectedSocket(int fd);

 private:
  bool process_and_close_socket(socket_t sock) override;
  struct Connection;
  void serve(std::shared_ptr<Connection> conn);
  bool stopped() const { return listening_ && svr_sock_ == INVALID_SOCKET; }

  std::atomic<bool> listening_{false};
};

// The socket whose request the calling thread is serving, or -1 outside one.
int CurrentConnectionSocket();
// Asks that the connection of the calling thread's request be closed once
// its answer is written (its body was not read to the end).
void CloseConnectionAfterAnswer();

}  // namespace vel::app
