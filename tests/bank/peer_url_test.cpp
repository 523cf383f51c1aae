// Telling peers apart: the host checks and the configured-peer comparison
// read URLs exactly as the HTTP client will.
#include "transport/peer_url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vel::bank {
namespace {

// Runs SamePeer, and ParsePeerURL followed by IsLoopbackHost, over tables of URLs without touching
// the network. Both tables mix different spellings of one host with names that merely look like
// it. The parsed form decides, so equal or similar text alone proves nothing.
TEST(PeerURL, SamePeerComparesSchemeHostPortAndPath) {
  struct Case {
    std::string a, b;
    bool same;
  };
  // Letter case, trailing slashes, the default port 443, user info and 0x7f for 127 make no
  // difference. The last three pairs are equal as text but still do not match, because neither
  // side is an http or https URL.
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/", true},
      {"HTTP://Sandbox.Example.Invalid//", "http://sandbox.example.invalid", true},
      {"https://gw.example.invalid", "https://gw.example.invalid:443", true},
      {"http://0x7f.0.0.1:8080", "http://127.0.0.1:8080", true},
      {"http://user:pw@127.0.0.1:8080", "http://127.0.0.1:8080", true},
      {"http://127.0.0.1:8080", "https://127.0.0.1:8080", false},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8081", false},
      {"http://127.0.0.1:8080", "http://localhost:8080", false},
      {"https://gw.example.invalid/v1", "https://gw.example.invalid/v2", false},
      {"http://127.0.0.1:8080.evil.example", "http://127.0.0.1:8080", false},
      {"", "", false},
      {"127.0.0.1:8080", "127.0.0.1:8080", false},
      {"ftp://127.0.0.1", "ftp://127.0.0.1", false},
  };
  for (const auto& tc : cases) EXPECT_EQ(SamePeer(tc.a, tc.b), tc.same) << tc.a << " / " << tc.b;
}

TEST(PeerURL, LoopbackHostsAsTheParserWritesThem) {
  struct Case {
    std::string url;
    bool loopback;
  };
  const std::vector<Case> cases = {
      {"http://localhost:1", true},         {"http://LOCALHOST/", true},
      {"http://127.0.0.1:8080", true},      {"http://127.9.8.7", true},
      {"http://2130706433/", true},         {"http://[::1]:8080/", true},
      {"http://[0:0::1]/", true},           {"http://127.0.0.1.evil.example/", false},
      {"http://localhost.evil.example", false}, {"http://128.0.0.1", false},
      {"http://evil.example/", false},
  };
  for (const auto& tc : cases) {
    auto peer = ParsePeerURL(tc.url);
    ASSERT_TRUE(peer.ok()) << tc.url << ": " << peer.message();
    EXPECT_EQ(IsLoopbackHost(peer->Host), tc.loopback) << tc.url << " -> " << peer->Host;
  }
}

}  // namespace
}  // namespace vel::bank
