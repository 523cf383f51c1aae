/*
 * Checks the command-line flag parser: the spellings it accepts, its exact error texts, the help
 * outcome, integer syntax and the usage text. The two table tests and the help checks go through
 * parse(), which builds a fresh FlagSet with one integer and two boolean flags and hands back
 * outcome, values and error text together. Messages are compared whole, so any change of wording
 * in the parser fails here.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/flags.h"

namespace vel::cli {
namespace {

struct Parsed {
  FlagSet::Outcome outcome;
  int64_t port;
  bool headless;
  bool browser;
  std::string error;
};

Parsed parse(const std::vector<std::string>& args) {
  // These locals have no initial value. The defaults reach them only through the pointers given to
  // the flag set, which is how an empty argument list can expect 8085, false and false.
  int64_t port;
  bool headless, browser;
  FlagSet f("vel-terminal");
  f.Int("port", &port, 8085, "HTTP port");
  f.Bool("headless", &headless, false, "headless");
  f.Bool("browser", &browser, false, "browser");
  auto outcome = f.Parse(args);
  return {outcome, port, headless, browser, f.Error()};
}

TEST(Flags, GoStyleForms) {
  struct Case {
    std::vector<std::string> args;
    int64_t port;
    bool headless, browser;
  };
  // A port follows the integer prefixes: 0x1f90 is 4096 + 3840 + 144 = 8080, and 010 is octal, so
  // 8. A boolean takes its value only after an equals sign; the word after a bare -headless is
  // left alone.
  const Case cases[] = {
      {{}, 8085, false, false},
      {{"-port", "8090"}, 8090, false, false},
      {{"-port=8090"}, 8090, false, false},
      {{"--port=8090", "--headless"}, 8090, true, false},
      {{"-headless", "-browser"}, 8085, true, true},
      {{"-headless=false"}, 8085, false, false},
      {{"-headless=1", "-browser=T"}, 8085, true, true},
      {{"-port", "0x1f90"}, 8080, false, false},
      {{"-port", "010"}, 8, false, false},
      {{"-headless", "extra", "-browser"}, 8085, true, false},  // parsing stops at "extra"
      {{"--", "-headless"}, 8085, false, false},
  };
  for (const auto& c : cases) {
    Parsed p = parse(c.args);
    ASSERT_EQ(p.outcome, FlagSet::Outcome::kOk) << p.error;
    EXPECT_EQ(p.port, c.port);
    EXPECT_EQ(p.headless, c.headless);
    EXPECT_EQ(p.browser, c.browser);
  }
}

TEST(Flags, Errors) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // 99999999999 would fit the int64_t behind the flag, yet it must be refused, so the accepted
  // range is narrower than the variable's type.
  const Case cases[] = {
      {{"-port", "abc"}, "invalid value \"abc\" for flag -port: parse error"},
      {{"-port"}, "flag needs an argument: -port"},
      {{"-demo"}, "flag provided but not defined: -demo"},
      {{"-headless=maybe"}, "invalid boolean value \"maybe\" for -headless: parse error"},
      {{"-port", "99999999999"}, "invalid value \"99999999999\" for flag -port: parse error"},
      {{"---port=1"}, "bad flag syntax: ---port=1"},
  };
  for (const auto& c : cases) {
    Parsed p = parse(c.args);
    EXPECT_EQ(p.outcome, FlagSet::Outcome::kError);
    EXPECT_EQ(p.error, c.error);
  }
  // Help is an outcome of its own, not an error, although parse() registers no flag named h or
  // help.
  EXPECT_EQ(parse({"-h"}).outcome, FlagSet::Outcome::kHelp);
  EXPECT_EQ(parse({"--help"}).outcome, FlagSet::Outcome::kHelp);
}

TEST(Flags, GoIntegerSyntax) {
  int64_t v = 0;
  EXPECT_TRUE(ParseGoInt("-0b101", &v));
  EXPECT_EQ(v, -5);
  EXPECT_TRUE(ParseGoInt("0o17", &v));
  EXPECT_EQ(v, 15);
  EXPECT_TRUE(ParseGoInt("1_000", &v) == false);  // underscores need a base prefix
  EXPECT_TRUE(ParseGoInt("0x_1F", &v));
  EXPECT_EQ(v, 31);
  // 08 fails because the leading zero makes it octal, where 8 is no digit. Blanks are not trimmed,
  // and a sign or prefix needs digits after it.
  for (const char* bad : {"", "-", "08", "0x", "1__0", "12a", " 1"}) EXPECT_FALSE(ParseGoInt(bad, &v)) << bad;
}

TEST(Flags, UsageListsEveryOptionWithDefault) {
  int64_t port;
  bool headless;
  FlagSet f("vel-terminal");
  f.Int("port", &port, 8085, "HTTP port for Vovizazn Client Terminal");
  f.Bool("headless", &headless, false, "Run HTTP server only without opening a native window");
  std::ostringstream out;
  f.PrintUsage(out);
  // headless is listed first although port was registered before it. A boolean that is off by
  // default shows neither a type word nor a default.
  EXPECT_EQ(out.str(),
            "Usage of vel-terminal:\n  -headless\n    \tRun HTTP server only without opening a native window\n"
            "  -port int\n    \tHTTP port for Vovizazn Client Terminal (default 8085)\n");
}

}  // namespace
}  // namespace vel::cli
