#include "phases/qr_symbol.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <set>
#include <string>
#include <utility>

#include "support/strings.h"

namespace vel::phases {
namespace {

using Module = std::pair<int, int>;  // x, y in the picture (column + 2, row + 2)

std::set<Module> darkModules(const std::string& svg) {
  static const RE2 rect(R"re(<rect x="(\d+)" y="(\d+)" width="1" height="1"/>)re");
  std::set<Module> out;
  re2::StringPiece input(svg);
  int x = 0, y = 0;
  while (RE2::FindAndConsume(&input, rect, &x, &y)) out.insert({x, y});
  return out;
}

// Modules that belong to the payload, not to the fixed patterns.
bool isDataModule(int row, int col) {
  const bool finder = (row < 8 && col < 8) || (row < 8 && col > 20) || (row > 20 && col < 8);
  const bool alignment = row >= 20 && row <= 24 && col >= 20 && col <= 24;
  const bool timing = (row == 6 && col >= 8 && col <= 20) || (col == 6 && row >= 8 && row <= 20);
  return !finder && !alignment && !timing;
}

TEST(BuildQRCodeSVG, DocumentFrame) {
  const std::string svg = BuildQRCodeSVG("BCD\n002");
  EXPECT_TRUE(support::HasPrefix(
      svg, R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 33 33" width="148" height="148" )"
           R"(shape-rendering="crispEdges"><rect width="33" height="33" fill="#ffffff" rx="2"/><g fill="#0d1117">)"))
      << svg.substr(0, 200);
  EXPECT_TRUE(support::HasSuffix(svg, "</g></svg>"));
  EXPECT_EQ(svg.find('\n'), std::string::npos);
}

// The first row worked out by hand for "123456789", whose CRC-32 is
// 0xCBF43926: finder rings at columns 0-6 and 22-28; of the data columns
// 8-20, bit c of the payload XOR bit (0 + column) of the CRC is set at
// columns 11, 17 and 18 only.
TEST(BuildQRCodeSVG, FirstRowByHand) {
  std::set<int> row0;
  for (const Module& m : darkModules(BuildQRCodeSVG("123456789"))) {
    if (m.second == 2) row0.insert(m.first - 2);
  }
  EXPECT_EQ(row0, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 11, 17, 18, 22, 23, 24, 25, 26, 27, 28}));
}

TEST(BuildQRCodeSVG, FixedPatternsAreTheSameForEveryPayload) {
  const auto a = darkModules(BuildQRCodeSVG("BCD\n002\n1\nSCT\nDEUTDEMM"));
  const auto b = darkModules(BuildQRCodeSVG("another payload altogether"));
  auto fixedPart = [](const std::set<Module>& all) {
    std::set<Module> out;
    for (const Module& m : all) {
      if (!isDataModule(m.second - 2, m.first - 2)) out.insert(m);
    }
    return out;
  };
  EXPECT_EQ(fixedPart(a), fixedPart(b));
  const auto fixed = fixedPart(a);
  // Finder centre and ring, the light separator, alignment centre and ring
  // around a light module, timing on even positions only.
  for (Module dark : {Module{5, 5}, Module{2, 2}, Module{30, 2}, Module{2, 30}, Module{24, 24}, Module{22, 22},
                      Module{10, 8}, Module{8, 12}}) {
    EXPECT_EQ(fixed.count(dark), 1u) << dark.first << "," << dark.second;
  }
  for (Module light : {Module{3, 3}, Module{9, 9}, Module{23, 23}, Module{11, 8}, Module{8, 11}}) {
    EXPECT_EQ(fixed.count(light), 0u) << light.first << "," << light.second;
  }
  EXPECT_NE(a, b);
}

TEST(BuildQRCodeSVG, DeterministicAndEmptyPayloadHasItsStandIn) {
  EXPECT_EQ(BuildQRCodeSVG("BCD\n002\n1"), BuildQRCodeSVG("BCD\n002\n1"));
  EXPECT_EQ(BuildQRCodeSVG(""), BuildQRCodeSVG("VEL-TIRA-VOVIZAZ"));
  EXPECT_NE(BuildQRCodeSVG("BCD\n002\n1"), BuildQRCodeSVG("BCD\n002\n2"));
}

}  // namespace
}  // namespace vel::phases
