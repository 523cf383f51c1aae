/*
 * Checks the window placement arithmetic and the text actions that trigger it, without a real
 * window. Two table tests pass screens and work areas straight to the layout functions. The other
 * tests send actions to a WindowControls built on FakeHost, which supplies the screen and records
 * what it is asked to do, so both the answer and the effect are compared. The controls remember
 * the current layout between actions, so the order of toggles matters.
 */
#include "window/window_controls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vel::app {

// GoogleTest finds this overload through the namespace of its argument, so it has to stay outside
// the unnamed namespace below.
void PrintTo(const WindowRect& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ") " << r.width << " x " << r.height;
}

namespace {

constexpr int kW = 1480;
constexpr int kH = 940;

TEST(WindowLayout, StandardAndHalfOnKnownScreens) {
  struct Case {
    const char* name;
    ScreenMetrics screen;
    WindowRect standard;
    WindowRect half;
  };
  // The fifth screen number is the work area's height; 0 means unknown and counts as the screen
  // height less 40, so 900 gives 860. The standard window is cut to what fits, then centred on the
  // full screen height rather than the work area: (1080 - 940) / 2 = 70. Half of an odd width
  // rounds down, 1365 to 682.
  const Case cases[] = {
      {"full HD with a task bar", {0, 0, 1920, 1080, 1017}, {220, 70, 1480, 940}, {0, 0, 960, 1017}},
      {"lower than the window", {0, 0, 1366, 768, 728}, {0, 20, 1366, 728}, {0, 0, 683, 728}},
      {"narrower, tall enough", {0, 0, 1280, 1024, 984}, {0, 42, 1280, 940}, {0, 0, 640, 984}},
      {"odd width, unknown work area", {0, 0, 1365, 900, 0}, {0, 20, 1365, 860}, {0, 0, 682, 860}},
      {"second monitor to the right", {1920, 0, 2560, 1440, 1400}, {1920 + 540, 250, 1480, 940},
       {1920, 0, 1280, 1400}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StandardLayout(c.screen, kW, kH), c.standard) << c.name;
    EXPECT_EQ(HalfLayout(c.screen), c.half) << c.name;
  }
}

TEST(WindowLayout, ANewWindowOpensScaledInsideTheWorkArea) {
  struct Case {
    const char* name;
    WindowRect work_area;
    int dpi;
    WindowRect opening;
  };
  // The size is scaled by dpi / 96 before it is cut: at 144, 1480 x 940 becomes 2220 x 1410.
  // Centring is within the work area and rounds down: (1600 - 1175) / 2 gives 212. A dpi of 0
  // counts as 96.
  const Case cases[] = {
      {"full HD at 100 %", {0, 0, 1920, 1040}, 96, {220, 50, 1480, 940}},
      // The title bar stays on the screen: the window is cut to the work area.
      {"1366 x 768 with a task bar", {0, 0, 1366, 728}, 96, {0, 0, 1366, 728}},
      {"full HD at 150 %", {0, 0, 1920, 1040}, 144, {0, 0, 1920, 1040}},
      {"4K at 150 %", {0, 0, 3840, 2080}, 144, {810, 335, 2220, 1410}},
      {"a task bar on the left, 125 %", {60, 0, 2500, 1600}, 120, {60 + 325, 212, 1850, 1175}},
      {"a second monitor above", {0, -1440, 2560, 1400}, 96, {540, -1440 + 230, 1480, 940}},
      {"no dpi known", {0, 0, 1920, 1040}, 0, {220, 50, 1480, 940}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpeningLayout(c.work_area, c.dpi, kW, kH), c.opening) << c.name;
  }
}

struct FakeHost : WindowHost {
  ScreenMetrics screen{0, 0, 1920, 1080, 1017};
  std::vector<std::string> calls;
  std::vector<WindowRect> placed;
  void Close() override { calls.push_back("close"); }
  void Minimize() override { calls.push_back("minimize"); }
  ScreenMetrics Screen() override { return screen; }
  void Place(const WindowRect& r) override {
    calls.push_back("place");
    placed.push_back(r);
  }
};

TEST(WindowControls, AnswersEachActionWithItsFixedText) {
  struct Step {
    std::string action;
    std::string answer;
    std::vector<std::string> calls;
  };
  const std::string unknown = R"({"ok":false,"error":"unknown action"})";
  const Step steps[] = {
      {"minimize", R"({"ok":true,"action":"minimize"})", {"minimize"}},
      {"Minimize", unknown, {}},
      {"HALF", unknown, {}},
      {"close ", unknown, {}},
      {"", unknown, {}},
      {"close", R"({"ok":true,"action":"close"})", {"close"}},
  };
  for (const Step& s : steps) {
    // A new host for each step keeps earlier calls out of the comparison.
    FakeHost host;
    WindowControls controls(host, kW, kH);
    EXPECT_EQ(controls.Handle(s.action), s.answer) << "[" << s.action << "]";
    EXPECT_EQ(host.calls, s.calls) << "[" << s.action << "]";
    EXPECT_FALSE(controls.half());
  }
}

TEST(WindowControls, HalfAndRestoreBothToggleTheLayout) {
  FakeHost host;
  WindowControls controls(host, kW, kH);
  EXPECT_EQ(controls.Handle("half"), R"({"ok":true,"mode":"half"})");
  EXPECT_EQ(controls.Handle("restore"), R"({"ok":true,"mode":"standard"})");
  // "restore" from the standard layout goes to half, and two "half" in a
  // row end where they began.
  EXPECT_EQ(controls.Handle("restore"), R"({"ok":true,"mode":"half"})");
  EXPECT_EQ(controls.Handle("half"), R"({"ok":true,"mode":"standard"})");
  EXPECT_FALSE(controls.half());
  const WindowRect half{0, 0, 960, 1017}, standard{220, 70, 1480, 940};
  // One placement per toggle, in order, shows that no action was answered without moving the
  // window.
  EXPECT_EQ(host.placed, (std::vector<WindowRect>{half, standard, half, standard}));

  // The screen is read at every toggle: a window moved to a smaller monitor
  // is laid out for that one.
  host.screen = {0, 0, 1366, 768, 0};
  EXPECT_EQ(controls.Handle("half"), R"({"ok":true,"mode":"half"})");
  EXPECT_EQ(host.placed.back(), (WindowRect{0, 0, 683, 728}));
}

}  // namespace
}  // namespace vel::app
