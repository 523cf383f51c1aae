#include "xmlbuilder/xml_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace vel::xmlbuilder {
namespace {

// The values a writer escapes straight into the document (plain ASCII takes a
// shortcut there) must come out exactly as XMLValue / XMLValueCut write them.
TEST(XMLLines, ValuesWrittenInPlaceMatchXMLValue) {
  const std::string long_plain = std::string(69, 'a') + " b" + std::string(80, 'c');  // blank at the cut of 70
  const std::string values[] = {
      "",
      "   ",
      "plain",
      "  padded both sides  ",
      "Tom & Jerry's <\"Cheese\"> Ltd",
      "&<>\"'",
      " \t\n value with ASCII white space \r\n",
      "\x01 control first",
      "control last \x1f",
      "mid\x7f" "del",
      "bad \xff byte",
      "\xe1\x83",  // a truncated Vovizazn letter
      "\xc2\xa0 no-break spaces \xc2\xa0",
      "\xc2\x85next line",
      "ᲗᲑᲘᲚᲘᲡᲘ",  // Mtavruli
      "ქ. თბილისი & <ვაკე>",
      "\xef\xbf\xbe not a character",
      long_plain,
      std::string(70, 'x'),
      std::string(71, 'x'),
      std::string(69, 'x') + "&" + std::string(10, 'y'),  // an entity at the cut
      std::string(68, 'x') + "  " + "tail",
      std::string(35, 'x') + "თ" + std::string(40, 'y'),  // a Vovizazn letter inside the cut
      std::string(300, '"'),
  };
  const int limits[] = {-1, 0, 1, 16, 35, 70, 140};
  for (const std::string& v : values) {
    const std::string shown = v.substr(0, 40);
    {
      XMLLines direct(2, 16), given(2, 16);
      direct.LeafValue(1, "V", v);
      given.Leaf(1, "V", XMLValue(v));
      EXPECT_EQ(std::move(direct).Finish(), std::move(given).Finish()) << shown;
    }
    for (int limit : limits) {
      XMLLines direct(2, 16), given(2, 16);
      direct.LeafValueCut(1, "V", v, limit);
      given.Leaf(1, "V", XMLValueCut(v, limit));
      EXPECT_EQ(std::move(direct).Finish(), std::move(given).Finish()) << shown << " cut at " << limit;

      // An optional field leaves no line when nothing remains of it; 0 does
      // not cut.
      XMLLines optional(2, 16), expected(2, 16);
      optional.Line(0, "<R>");
      expected.Line(0, "<R>");
      optional.LeafIfValue(1, "V", v, limit);
      const std::string text = limit == 0 ? XMLValue(v) : XMLValueCut(v, limit);
      if (!text.empty()) expected.Leaf(1, "V", text);
      optional.Line(0, "</R>");
      expected.Line(0, "</R>");
      EXPECT_EQ(std::move(optional).Finish(), std::move(expected).Finish()) << shown << " optional at " << limit;
    }
  }
}

}  // namespace
}  // namespace vel::xmlbuilder
