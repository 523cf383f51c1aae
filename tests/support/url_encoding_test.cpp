// Percent-encoding of query values and path segments.
#include <gtest/gtest.h>

#include "support/urlencode.h"

namespace vel::support {
namespace {

// In a query a blank becomes +, so a real plus must be written %2B; a path segment uses %20 and
// keeps the plus.
TEST(URLEncodingTest, QueryAndPathSegment) {
  struct Case {
    std::string in, query, path;
  };
  const std::vector<Case> cases = {
      {"AZaz09-_.~", "AZaz09-_.~", "AZaz09-_.~"},
      {"a b", "a+b", "a%20b"},
      {"GE/48?x;y,z", "GE%2F48%3Fx%3By%2Cz", "GE%2F48%3Fx%3By%2Cz"},
      {"$&+:=@", "%24%26%2B%3A%3D%40", "$&+:=@"},
      {"#%\"<>\\", "%23%25%22%3C%3E%5C", "%23%25%22%3C%3E%5C"},
      {"ქ", "%E1%83%A5", "%E1%83%A5"},
      {"", "", ""},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.in);
    EXPECT_EQ(QueryEscape(tc.in), tc.query);
    EXPECT_EQ(PathEscape(tc.in), tc.path);
  }
  EXPECT_EQ(EncodeQuery({{"scope", "bab_accounts bab_transfers"}, {"grant_type", "client_credentials"}}),
            "grant_type=client_credentials&scope=bab_accounts+bab_transfers");
  // Pairs are sorted by the bytes of their keys, so B comes before a, and an empty value keeps its
  // equals sign.
  EXPECT_EQ(EncodeQuery({{"b", ""}, {"B", "x"}, {"a", "1"}}), "B=x&a=1&b=");
  EXPECT_EQ(EncodeQuery({}), "");
}

}  // namespace
}  // namespace vel::support
