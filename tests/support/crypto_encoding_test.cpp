#include <gtest/gtest.h>

#include "support/crypto.h"
#include "support/encoding.h"

namespace vel::support {
namespace {

TEST(Encoding, Base64AndHexKnownAnswers) {
  struct Case {
    std::string in, std, url, hex;
  };
  const Case cases[] = {
      {"", "", "", ""},
      {"f", "Zg==", "Zg", "66"},
      {"fo", "Zm8=", "Zm8", "666f"},
      {"foo", "Zm9v", "Zm9v", "666f6f"},
      // bytes that map to '+' and '/' in the standard alphabet
      {std::string("\xfb\xff\xbf", 3), "+/+/", "-_-_", "fbffbf"},
      {std::string("\x00\x01", 2), "AAE=", "AAE", "0001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64StdEncode(c.in), c.std) << c.hex;
    EXPECT_EQ(Base64URLEncode(c.in), c.url) << c.hex;
    EXPECT_EQ(HexEncode(c.in), c.hex);
  }
}

TEST(Crypto, SHA256AndHMACKnownAnswers) {
  EXPECT_EQ(SHA256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(SHA256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(SHA256("abc").size(), 32u);
  // RFC 4231 test case 2
  EXPECT_EQ(HMACSHA256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // An empty key is a key of zero bytes, not "no key".
  EXPECT_EQ(HMACSHA256Hex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

}  // namespace
}  // namespace vel::support
