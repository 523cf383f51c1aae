// Where a request ends in the bytes received so far, and which heads are
// refused before anything is served.
#include "server/request_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vel::app {
namespace {

using State = RequestFrame::State;

// The body cap comes from a callback that is handed two string views; this one ignores both and
// returns the same cap, so a test sets the limit with one number. The default of 1024 is above the
// body sizes in the tests that pass no cap, so size plays no part in their results.
RequestFrame frame(const std::string& in, size_t cap = 1024) {
  return FrameRequest(in, [cap](std::string_view, std::string_view) { return cap; });
}

TEST(RequestFraming, WholeRequestsEndAfterTheirBody) {
  const std::string get = "GET /api/ge/banks HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  // The 16 bytes appended here already belong to a second request, so request_bytes has to stop at
  // get.size().
  auto f = frame(get + "GET / HTTP/1.1\r\n");
  EXPECT_EQ(f.state, State::kComplete);
  EXPECT_EQ(f.request_bytes, get.size());

  // A GET with a body ends after the body, which is never a next request.
  const std::string smuggled = "POST /api/ge/tbc/save-file HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const std::string get_body = "GET / HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
                               std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled;
  f = frame(get_body);
  EXPECT_EQ(f.state, State::kComplete);
  EXPECT_EQ(f.request_bytes, get_body.size());

  // Two chunks of 5 and 6 bytes, then the zero chunk, a trailer field and the blank line. The
  // request ends only after that blank line; stopping at the zero chunk would leave the trailer to
  // be read as the start of a next request.
  const std::string chunked =
      "POST /x HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n"
      "5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n";
  f = frame(chunked + "GET");
  EXPECT_EQ(f.state, State::kComplete);
  EXPECT_EQ(f.request_bytes, chunked.size());
}

TEST(RequestFraming, PartsOfARequestWaitForTheRest) {
  const std::string post = "POST /api/ge/process HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\n0123456789";
  // The cuts fall before the first byte, inside the method, right after the target, halfway
  // through the blank line that ends the head, and one byte short of the body. Only the last one
  // holds the whole head.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{20}, post.find("\r\n\r\n") + 2, post.size() - 1}) {
    auto f = frame(post.substr(0, cut));
    EXPECT_EQ(f.state, State::kNeedMore) << cut;
    EXPECT_EQ(f.head_complete, cut >= post.find("\r\n\r\n") + 4) << cut;
  }
  auto f = frame("POST /x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel");
  EXPECT_EQ(f.state, State::kNeedMore);
  EXPECT_TRUE(f.head_complete);
}

TEST(RequestFraming, BodiesBeyondTheCapAreNotHeld) {
  auto f = frame("POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 5000\r\n\r\n", 4096);
  EXPECT_EQ(f.state, State::kTooLarge);
  // Chunk sizes are hexadecimal: 2000 means 8192 bytes, above the cap of 4096, while a decimal
  // reading would fit below it. No chunk data is sent, so the announced size alone has to decide,
  // as with Content-Length above.
  f = frame("POST /x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n2000\r\n", 4096);
  EXPECT_EQ(f.state, State::kTooLarge);
}

TEST(RequestFraming, ExpectContinueIsFound) {
  const std::string head = "POST /x HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n";
  auto f = frame(head);
  EXPECT_EQ(f.state, State::kNeedMore);
  // expect_at counts from the start of the input and, with expect_length, covers just the field's
  // value, without its name or the space before it.
  EXPECT_EQ(head.substr(f.expect_at, f.expect_length), "100-continue");
}

TEST(RequestFraming, MalformedOrAmbiguousHeadsAreRefused) {
  const std::string host = "Host: 127.0.0.1\r\n";
  struct Case {
    std::string in;
    int status;
  };
  const std::vector<Case> cases = {
      {"GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n" + host + "\r\n", 414},
      {"GET /" + std::string(9000, 'a'), 414},  // not even ended yet
      {"GET / HTTP/1.1\r\n" + host + "X-Long: " + std::string(9000, 'b') + "\r\n\r\n", 431},
      {"GET / HTTP/1.1\r\n" + host + "X-Long: " + std::string(9000, 'b'), 431},
      {"GET / HTTP/1.1\r\n" + [] {
         std::string many;
         // 120 short fields make only 1090 bytes, so their number, not a long line, has to bring
         // the 431. Host is absent too, which gives 400 in a case below, so the field count has to
         // win.
         for (int i = 0; i < 120; ++i) many += "X-" + std::to_string(i) + ": 1\r\n";
         return many;
       }() + "\r\n",
       431},
      {"GARBAGE\r\n\r\n", 400},
      {"GET  / HTTP/1.1\r\n" + host + "\r\n", 400},
      {"BREW / HTTP/1.1\r\n" + host + "\r\n", 400},
      {"GET / HTTP/2.0\r\n" + host + "\r\n", 400},
      {"GET evil.example/ HTTP/1.1\r\n" + host + "\r\n", 400},
      {"GET /\x01 HTTP/1.1\r\n" + host + "\r\n", 400},
      {"GET / HTTP/1.1\n" + host + "\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: a\n\r\n", 400},
      {"GET / HTTP/1.1\r\n" + host + " folded\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\n" + host + "Bad Name: x\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\n" + host + "X: a\x1b[31m\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\n\r\n", 400},
      {"GET / HTTP/1.0\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\n" + host + host + "\r\n", 400},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\n" + host + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nabc", 400},
      {"POST / HTTP/1.1\r\n" + host + "Content-Length: 3\r\nContent-Length: 5\r\n\r\nabc", 400},
      {"POST / HTTP/1.1\r\n" + host + "Content-Length: 3, 3\r\n\r\nabc", 400},
      {"POST / HTTP/1.1\r\n" + host + "Content-Length: -1\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\n" + host + "Content-Length: +3\r\n\r\nabc", 400},
      {"POST / HTTP/1.1\r\n" + host + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: gzip, chunked\r\n\r\n", 501},
      {"POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {"POST / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n3\r\nabcXY", 400},
  };
  for (const auto& c : cases) {
    auto f = frame(c.in);
    // Some cases carry 9000 filler bytes, so a failure prints only the first 80 characters.
    EXPECT_EQ(f.state, State::kRefused) << c.in.substr(0, 80);
    EXPECT_EQ(f.status, c.status) << c.in.substr(0, 80);
    EXPECT_FALSE(f.reason.empty());
  }
}

}  // namespace
}  // namespace vel::app
