// A client socket for HTTP-level tests that must send exact bytes: heads
// that stop half way, bodies that stall, requests that arrive together.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/loopback_socket.h"

namespace vel::testing {

class RawConnection {
 public:
  explicit RawConnection(int port, int recv_timeout_sec = 10) : fd_(OpenTCPSocket()) {
    connected_ = ConnectToLoopback(fd_, port);
    SetReceiveTimeout(fd_, recv_timeout_sec);
  }
  ~RawConnection() { CloseSocket(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  void Send(const std::string& s) {
    ASSERT_EQ(SendBytes(fd_, s.data(), s.size()), static_cast<long>(s.size()));
  }
  // Sends what it can; false once the server no longer takes bytes.
  bool TrySend(const std::string& s) {
    return SendBytes(fd_, s.data(), s.size()) == static_cast<long>(s.size());
  }
  // Reads until `count` answers have arrived (each with its Content-Length),
  // the server closes, or the receive time-out passes.
  std::vector<std::string> Answers(size_t count) {
    std::vector<std::string> out;
    while (out.size() < count) {
      size_t head = buf_.find("\r\n\r\n");
      size_t at = buf_.find("Content-Length: ");
      if (head != std::string::npos && at != std::string::npos && at < head) {
        size_t end = head + 4 + std::stoul(buf_.substr(at + 16));
        if (buf_.size() >= end) {
          out.push_back(buf_.substr(0, end));
          buf_.erase(0, end);
          continue;
        }
      }
      if (!receive()) break;
    }
    return out;
  }
  // True once the server has closed the connection (end of stream or reset)
  // after whatever it still sent (kept for Read); false when it is still
  // open at the receive time-out.
  bool ClosedByServer() {
    for (;;) {
      char chunk[4096];
      const long n = ReceiveBytes(fd_, chunk, sizeof chunk);
      if (n == 0) return true;
      if (n < 0) return !ReceiveTimedOut();
      buf_.append(chunk, static_cast<size_t>(n));
    }
  }
  // The next `n` bytes (fewer when the server closes or the time-out passes).
  std::string Read(size_t n) {
    while (buf_.size() < n && receive()) {
    }
    std::string out = buf_.substr(0, n);
    buf_.erase(0, out.size());
    return out;
  }

 private:
  bool receive() {
    char chunk[65536];
    const long n = ReceiveBytes(fd_, chunk, sizeof chunk);
    if (n <= 0) return false;
    buf_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  SocketHandle fd_;
  bool connected_ = false;
  std::string buf_;
};

}  // namespace vel::testing
