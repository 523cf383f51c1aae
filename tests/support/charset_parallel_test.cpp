/*
 * Checks three separate helpers: conversion between Windows-1251 and UTF-8, a parallel loop, and
 * functions that pick the text of single values out of a JSON document. The tests share no state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "support/charset.h"
#include "support/json_spans.h"
#include "support/parallel.h"

namespace vel::support {
namespace {

TEST(Windows1251, ConvertsBothWaysAndReplacesWhatCannotBeConverted) {
  // "Сумма=1" as a 1C export on Russian Windows writes it.
  const std::string cp1251 = "\xD1\xF3\xEC\xEC\xE0=1\r\n\xB9";
  EXPECT_EQ(Windows1251ToUTF8(cp1251), "Сумма=1\r\n№");
  EXPECT_EQ(UTF8ToWindows1251("Сумма=1\r\n№"), cp1251);
  // 0x98 is the one byte the code page leaves undefined: one U+FFFD, and
  // everything after it still converts.
  EXPECT_EQ(Windows1251ToUTF8("\xC0\x98\xC1"), "А\uFFFDБ");
  // The euro sign is byte 0x88 in the code page. The Georgian letter has no place there and 0xFF
  // is not valid UTF-8, so each becomes one '?'.
  EXPECT_EQ(UTF8ToWindows1251("a€ბ\xFFz"), "a\x88??z");
  // Long enough to outgrow the first output buffer.
  const std::string long_text(100000, '\xFF');
  // 0xFF is the Cyrillic letter я, two bytes in UTF-8, so 100000 bytes become 200000.
  EXPECT_EQ(Windows1251ToUTF8(long_text).size(), 200000u);
}

TEST(ParallelFor, EveryIndexRunsOnceAndFailuresReachTheCaller) {
  for (size_t count : {size_t{0}, size_t{5}, size_t{1000}}) {
    // Atomic, since bodies may run at the same time; a skipped index would show as 0 and a
    // repeated one as 2.
    std::vector<std::atomic<int>> runs(count);
    ParallelFor(count, 10, [&](size_t i) { ++runs[i]; });
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << "index " << i << " of " << count;
  }
  EXPECT_THROW(ParallelFor(1000, 10,
                           [](size_t i) {
                             if (i == 777) throw std::runtime_error("document 777");
                           }),
               std::runtime_error);
}

TEST(JSONSpans, ElementsAndMembersAsWritten) {
  // The bracket, brace and escaped quote inside the string must not end the element.
  const std::string array = R"( [ {"a": "],\"}"}, 12 ,"x" , [1, [2]], null ] )";
  EXPECT_EQ(json::ArrayElementTexts(array),
            (std::vector<std::string_view>{R"({"a": "],\"}"})", "12", R"("x")", "[1, [2]]", "null"}));
  EXPECT_TRUE(json::ArrayElementTexts("[]").empty());

  const std::string object = R"({"orders": 1, "pay\u006dent_orders": [ {} ], "payment_orders" : [{"n": 2}]})";
  EXPECT_EQ(json::MemberValueText(object, "payment_orders"), std::optional<std::string_view>(R"([{"n": 2}])"));
  EXPECT_EQ(json::MemberValueText(R"({"payment_orders": [ {} ]})", "payment_orders"),
            std::optional<std::string_view>("[ {} ]"));
  EXPECT_EQ(json::MemberValueText(object, "absent"), std::nullopt);
}

}  // namespace
}  // namespace vel::support
