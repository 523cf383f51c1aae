// The save-file route, end to end through the terminal's server.
#include <gtest/gtest.h>

#include <filesystem>

#include "api/test_server.h"
#include "support/json.h"
#include "testing/files.h"
#include "testing/scoped_env.h"

namespace vel {
namespace {

namespace fs = std::filesystem;

// The ASSERT macros work only in functions returning void, so a missing answer is recorded with
// EXPECT and a null node is returned before r is dereferenced.
json::Node answerOf(const httplib::Result& r) {
  EXPECT_TRUE(r) << "no answer";
  if (!r) return nullptr;
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8");
  return json::Node::parse(r->body);
}

class SaveFileRouteTest : public ::testing::Test {
 protected:
  // Marshal escapes the strings, so quotes, control characters and NUL bytes in a name reach the
  // route as given.
  httplib::Result save(const std::string& name, const std::string& content) {
    return server_.Post("/api/ge/tbc/save-file",
                        json::Marshal(json::Object().Set("filename", name).Set("content", content)));
  }
  // Where the answer says the file went, as this process names the path.
  std::string savedPath(const json::Node& answer) const { return server_.LocalPath(answer["path"]); }

  // Members are built in this order and destroyed in reverse, so the profile is there before the
  // server and outlives it.
  testing::ScopedProfile profile_{"save-route"};
  testing::ScopedEnv env_;
  testing::TestServer server_;
};

TEST_F(SaveFileRouteTest, SavesUnderTheBaseNameAndReplaces) {
  // The backslash counts as a separator: everything up to the last one is dropped, leaving
  // report.xml directly in Downloads.
  auto first = save("..\\x\\report.xml", "<a/>");
  ASSERT_EQ(first->status, 200) << first->body;
  json::Node a = answerOf(first);
  EXPECT_EQ(a["ok"], true);
  EXPECT_EQ(a["name"], "report.xml");
  EXPECT_EQ(savedPath(a), (profile_.downloads() / "report.xml").string());

  auto second = save("report.xml", "<b/>");
  // The same path again means that a second save overwrites the file instead of choosing a new
  // name.
  EXPECT_EQ(answerOf(second)["path"], a["path"]);
  EXPECT_EQ(testing::ReadFile(savedPath(a)), "<b/>");

  auto unnamed = save("", "<c/>");
  json::Node u = answerOf(unnamed);
  EXPECT_EQ(u["name"], "VEL-TIRA-Vovizaz-Export.xml");
  EXPECT_EQ(savedPath(u), (profile_.downloads() / "VEL-TIRA-Vovizaz-Export.xml").string());
  EXPECT_EQ(testing::ReadFile(savedPath(u)), "<c/>");
}

// A line feed or an escape sequence in a file name would mislead every
// listing that shows it; each control character becomes "_", and the answer
// names the file as written.
TEST_F(SaveFileRouteTest, ControlCharactersInTheNameAreReplaced) {
  struct Case {
    std::string given, written;
  };
  // The NUL case passes its length, 11, because a plain literal would end at the NUL. U+0085 and
  // U+009B take two bytes each in UTF-8 but become one "_" each, while U+00A0, just past that
  // control range, stays.
  const std::vector<Case> cases = {
      {"pay\nment.xml", "pay_ment.xml"},
      {"\x1b[31mred\x1b[0m.xml", "_[31mred_[0m.xml"},
      {std::string("nul\0cut.xml", 11), "nul_cut.xml"},
      {"tab\there\x7f.xml", "tab_here_.xml"},
      {"c1\xc2\x85\xc2\x9b.xml", "c1__.xml"},
      {"dir/a\rb.xml", "a_b.xml"},
      {"Счёт №5\u00a0.xml", "Счёт №5\u00a0.xml"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.written);
    auto r = save(tc.given, "<x/>");
    ASSERT_EQ(r->status, 200) << r->body;
    json::Node a = answerOf(r);
    EXPECT_EQ(a["name"], tc.written);
    EXPECT_EQ(savedPath(a), (profile_.downloads() / support::PathFromUTF8(tc.written)).u8string());
    EXPECT_EQ(testing::ReadFile(savedPath(a)), "<x/>");
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(profile_.downloads())) names.push_back(e.path().filename().u8string());
  // The written names all differ, so equal counts mean one file per save and no stray file under a
  // shortened or unreplaced name.
  EXPECT_EQ(names.size(), cases.size());
}

TEST_F(SaveFileRouteTest, Failures) {
  auto bad = server_.Post("/api/ge/tbc/save-file", R"({"filename": 5})");
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(answerOf(bad)["ok"], false);

  // The server object already exists here, so the change has to reach a server made earlier. The
  // request itself is well formed, hence 500 and not 400.
  env_.Unset("USERPROFILE").Unset("HOME");
  auto nowhere = save("a.xml", "x");
  EXPECT_EQ(nowhere->status, 500);
  EXPECT_EQ(answerOf(nowhere)["error"], "USERPROFILE environment variable not set");
}

}  // namespace
}  // namespace vel
