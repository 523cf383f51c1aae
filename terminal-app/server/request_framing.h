// Where one HTTP/1.1 request ends in the bytes a connection has received so
// far, decided before any of it is handed to a worker. A request is served
// only once it has arrived whole, and the next request starts exactly where
// this one's body ends, whatever the handler read of it: no byte a client
// sent as a body is ever read as a request. Heads that are malformed or that
// could be framed two ways (repeated or conflicting Content-Length, a length
// beside chunked coding, a repeated Host) are refused, and the connection is
// closed after the refusal.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vel::app {

// Longest request line (method, target, version) and longest header line.
inline constexpr size_t kMaxRequestLine = 8192;
inline constexpr size_t kMaxHeaderLine = 8192;
// Longest head as a whole, and the most header lines in it.
inline constexpr size_t kMaxHeadBytes = 64 * 1024;
inline constexpr size_t kMaxHeaderCount = 100;

struct RequestFrame {
  enum class State {
    kNeedMore,  // not all of it has arrived yet
    kComplete,  // a whole request lies in the first `request_bytes`
    kTooLarge,  // a valid head whose body is longer than its cap
    kRefused,   // answer `status` with `reason`, then close
  };
  State state = State::kNeedMore;
  bool head_complete = false;
  size_t head_bytes = 0;     // request line, headers and the blank line
  size_t request_bytes = 0;  // head and body with its framing, when complete
  int status = 0;
  std::string reason;
  // Where the value of an "Expect: 100-continue" header lies in the head
  // (length 0 when there is none): the connection answers it itself.
  size_t expect_at = 0, expect_length = 0;
};

// The most body bytes worth holding for a request of this method and path.
using BodyCap = std::function<size_t(std::string_view method, std::string_view path)>;

// Frames the request at the start of `received`. A body longer than its cap
// gives kTooLarge once the head is whole; a chunked body counts its framing.
RequestFrame FrameRequest(std::string_view received, const BodyCap& body_cap);

}  // namespace vel::app
