/*
 * Finds where the first request in a connection's buffer ends, or why it is refused. The request
 * line is read first, then the headers one by one into a Head, and only then is the body measured,
 * by its length or by walking its chunks. No state is kept between calls: after kNeedMore the
 * caller comes back with a longer buffer and the scan starts again at its first byte. The request
 * line and header readers report a refusal by a non-zero status, so a default frame from them
 * means go on.
 */
#include "server/request_framing.h"

#include <array>
#include <cstdint>

namespace vel::app {

namespace {

using State = RequestFrame::State;

RequestFrame refuse(int status, std::string reason) {
  RequestFrame f;
  f.state = State::kRefused;
  f.status = status;
  f.reason = std::move(reason);
  return f;
}

bool isTokenChar(unsigned char c) {
  static constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         kExtra.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (!isTokenChar(c)) return false;
  }
  return true;
}

bool equalsFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string_view trimOWS(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Control characters other than tab, and DEL, have no place in a head.
bool hasControl(std::string_view s) {
  for (unsigned char c : s) {
    if ((c < 0x20 && c != '\t') || c == 0x7f) return true;
  }
  return false;
}

bool knownMethod(std::string_view m) {
  static constexpr std::array<std::string_view, 10> kMethods = {"GET",     "HEAD",    "POST",  "PUT",   "DELETE",
                                                                "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI"};
  for (auto k : kMethods) {
    if (m == k) return true;
  }
  return false;
}

// The next line of `in` from `at`, without its CRLF; false when no line
// feed has arrived yet. `bare_lf` is set for a line ended by a lone LF.
bool nextLine(std::string_view in, size_t at, std::string_view& line, size_t& next, bool& bare_lf) {
  size_t lf = in.find('\n', at);
  if (lf == std::string_view::npos) return false;
  // The empty-line test comes first, so the byte before the line is not read. For "a" and CRLF
  // from 0, the line feed is at 2, the line is "a" and the next one starts at 3.
  bare_lf = lf == at || in[lf - 1] != '\r';
  line = in.substr(at, (bare_lf ? lf : lf - 1) - at);
  next = lf + 1;
  return true;
}

// What the request line and headers have said so far. The views point into the received bytes, so
// a Head must not outlive them.
struct Head {
  std::string_view method, target;
  bool http10 = false;
  int hosts = 0;
  bool has_length = false, chunked = false;
  uint64_t length = 0;
};

// Reads the request line into `h`; a refusal, or status 0 when it is sound.
RequestFrame parseRequestLine(std::string_view line, Head& h) {
  size_t sp1 = line.find(' ');
  // Passes a missing first space on as a missing second, so one test below covers both; exactly
  // two spaces are accepted.
  size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) {
    return refuse(400, "malformed request line");
  }
  h.method = line.substr(0, sp1);
  h.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  std::string_view version = line.substr(sp2 + 1);
  if (!knownMethod(h.method)) return refuse(400, "unknown method");
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return refuse(400, "unsupported HTTP version");
  h.http10 = version == "HTTP/1.0";
  // Origin form ("/path?query"), "*" for OPTIONS, or the absolute form a
  // proxy is sent ("http://host/path"), which matches no route here.
  const bool asterisk = h.target == "*" && h.method == "OPTIONS";
  const bool absolute = h.target.rfind("http://", 0) == 0 || h.target.rfind("https://", 0) == 0;
  if (h.target.empty() || (h.target[0] != '/' && !asterisk && !absolute) || hasControl(h.target)) {
    return refuse(400, "malformed request target");
  }
  return {};
}

// Takes one header line into `h`; a refusal, or status 0 when it is sound.
RequestFrame takeHeader(std::string_view line, Head& h, size_t& expect_at, size_t& expect_len, size_t line_at) {
  // The line must not be empty here; FrameRequest stops at the blank line before calling.
  if (line.front() == ' ' || line.front() == '\t') return refuse(400, "folded header line");
  size_t colon = line.find(':');
  if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) {
    return refuse(400, "malformed header line");
  }
  std::string_view name = line.substr(0, colon);
  std::string_view raw = line.substr(colon + 1);
  if (hasControl(raw)) return refuse(400, "control character in a header");
  std::string_view value = trimOWS(raw);
  if (equalsFold(name, "host")) {
    if (++h.hosts > 1) return refuse(400, "repeated Host header");
  } else if (equalsFold(name, "content-length")) {
    if (h.has_length) return refuse(400, "repeated Content-Length header");
    // Eighteen digits stay below 10^18, which fits in 64 bits, so the sum below cannot wrap.
    if (value.empty() || value.size() > 18) return refuse(400, "malformed Content-Length");
    for (char c : value) {
      if (c < '0' || c > '9') return refuse(400, "malformed Content-Length");
      h.length = h.length * 10 + static_cast<uint64_t>(c - '0');
    }
    h.has_length = true;
  } else if (equalsFold(name, "transfer-encoding")) {
    if (h.chunked) return refuse(400, "repeated Transfer-Encoding header");
    // A list such as "gzip, chunked" is refused as well, because chunked is the only coding
    // measured here.
    if (!equalsFold(value, "chunked")) return refuse(501, "unsupported transfer coding");
    h.chunked = true;
  } else if (equalsFold(name, "expect") && equalsFold(value, "100-continue")) {
    // The value is a view into the line, so the pointer difference is its place there, and line_at
    // turns that into an offset in the whole buffer. A value 8 bytes into a line that starts at 40
    // lies at 48.
    expect_at = line_at + static_cast<size_t>(value.data() - line.data());
    expect_len = value.size();
  }
  return {};
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Frames a chunked body that starts at `at`: sets `end` past its last
// trailer line once it is whole.
RequestFrame frameChunked(std::string_view in, size_t at, size_t cap, size_t& end) {
  uint64_t body = 0;
  for (;;) {
    std::string_view line;
    size_t next;
    bool bare_lf;
    if (!nextLine(in, at, line, next, bare_lf)) {
      // The size line may still be arriving, but more than 1024 bytes without a line feed are
      // refused rather than waited on.
      if (in.size() - at > 1024) return refuse(400, "malformed chunk size");
      return {};
    }
    if (bare_lf) return refuse(400, "malformed chunk size");
    std::string_view digits = line.substr(0, line.find(';'));
    digits = trimOWS(digits);
    // Fifteen hex digits stay below 2^60, so the size cannot wrap; "1a" gives 1 * 16 + 10 = 26.
    if (digits.empty() || digits.size() > 15 || hasControl(line)) return refuse(400, "malformed chunk size");
    uint64_t size = 0;
    for (char c : digits) {
      int d = hexDigit(c);
      if (d < 0) return refuse(400, "malformed chunk size");
      size = size * 16 + static_cast<uint64_t>(d);
    }
    at = next;
    if (size == 0) break;
    // Counts chunk data only, not size lines or line ends. The cap is tested before the data is
    // waited for, so a chunk announced too long is answered at once.
    body += size;
    if (body > cap) {
      RequestFrame f;
      f.state = State::kTooLarge;
      return f;
    }
    // The 2 is the CRLF after the data. It is checked and not just skipped, since a wrong size
    // would shift the start of the next chunk or request.
    if (in.size() < at + size + 2) return {};
    if (in.substr(at + size, 2) != "\r\n") return refuse(400, "malformed chunk");
    at += size + 2;
  }
  // Trailer lines up to the blank line that ends the message.
  for (size_t lines = 0;; ++lines) {
    std::string_view line;
    size_t next;
    bool bare_lf;
    if (!nextLine(in, at, line, next, bare_lf)) return {};
    if (bare_lf || lines > kMaxHeaderCount || line.size() > kMaxHeaderLine) return refuse(400, "malformed trailer");
    at = next;
    if (line.empty()) break;
  }
  // Set only once the message is whole; on the other returns the caller's value stays 0.
  end = at;
  RequestFrame f;
  f.state = State::kComplete;
  return f;
}

}  // namespace

RequestFrame FrameRequest(std::string_view in, const BodyCap& body_cap) {
  Head h;
  std::string_view line;
  size_t at = 0, next = 0;
  bool bare_lf = false;
  if (!nextLine(in, 0, line, next, bare_lf)) {
    if (in.size() > kMaxRequestLine) return refuse(414, "request line too long");
    return {};
  }
  if (line.size() + 2 > kMaxRequestLine) return refuse(414, "request line too long");
  if (bare_lf) return refuse(400, "request line not ended by CRLF");
  if (auto f = parseRequestLine(line, h); f.status != 0) return f;
  at = next;

  size_t expect_at = 0, expect_len = 0;
  for (size_t count = 0;; ++count) {
    if (!nextLine(in, at, line, next, bare_lf)) {
      if (in.size() - at > kMaxHeaderLine || in.size() > kMaxHeadBytes) return refuse(431, "request head too large");
      return {};
    }
    if (bare_lf) return refuse(400, "header line not ended by CRLF");
    if (line.size() + 2 > kMaxHeaderLine || next > kMaxHeadBytes || count >= kMaxHeaderCount) {
      return refuse(431, "request head too large");
    }
    const size_t line_at = at;
    at = next;
    if (line.empty()) break;
    if (auto f = takeHeader(line, h, expect_at, expect_len, line_at); f.status != 0) return f;
  }
  if (h.hosts == 0) return refuse(400, "missing Host header");
  // A length beside chunked coding, or chunked coding in HTTP/1.0, could make two readers place
  // the end of the body differently.
  if (h.chunked && (h.has_length || h.http10)) return refuse(400, "ambiguous message length");

  RequestFrame f;
  // From here on the caller can tell that the head has arrived while the body is still missing,
  // which it needs to answer an Expect header in time.
  f.head_complete = true;
  f.head_bytes = at;
  f.expect_at = expect_at;
  f.expect_length = expect_len;
  std::string_view path = h.target.substr(0, h.target.find('?'));
  // The path goes without its query, "/a?b=1" giving "/a". With no cap function the cap is 0, so a
  // request with body bytes is too large.
  const size_t cap = body_cap ? body_cap(h.method, path) : 0;
  if (h.chunked) {
    size_t end = 0;
    RequestFrame body = frameChunked(in, at, cap, end);
    if (body.state == State::kRefused) return body;
    f.state = body.state;
    f.request_bytes = end;
    return f;
  }
  if (h.length > cap) {
    f.state = State::kTooLarge;
    return f;
  }
  if (in.size() - at < h.length) return f;
  f.state = State::kComplete;
  // The cast loses nothing, because the length is at most the cap, itself a size_t. A head of 120
  // bytes and a length of 30 give 150, and the next request starts there.
  f.request_bytes = at + static_cast<size_t>(h.length);
  return f;
}

}  // namespace vel::app
