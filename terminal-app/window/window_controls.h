// What the page's `velWindow` function does with the window: close it,
// minimize it, or toggle between the half-screen and the standard layout.
// The layout arithmetic is pure; the window itself is reached through a
// WindowHost, so the same rules serve any window shell.
#pragma once

#include <string>

namespace vel::app {

// The screen of the monitor that holds the window, at (x, y) on the desktop.
// full_client_height is the height left for windows (the work area); 0 when
// the desktop does not say.
struct ScreenMetrics {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int full_client_height = 0;
};

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowRect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// The standard size, shrunk to fit a smaller screen (40 pixels below a
// screen too low for it), centred on the screen.
WindowRect StandardLayout(const ScreenMetrics& screen, int standard_width, int standard_height);

// The left half of the screen, from its top, at full client height (screen
// height - 40 when that is unknown).
WindowRect HalfLayout(const ScreenMetrics& screen);

// Where a new window opens: the standard size scaled from 96 dots per inch
// to the window's dpi, shrunk to fit the work area (the monitor less its
// task bars), and centred in it, so that the title bar is always on the
// monitor and the page gets its full standard size in CSS pixels.
WindowRect OpeningLayout(const WindowRect& work_area, int dpi, int standard_width, int standard_height);

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Asks the window to close; the window loop ends once it has.
  virtual void Close() = 0;
  virtual void Minimize() = 0;
  virtual ScreenMetrics Screen() = 0;
  // Shows the window at this position and size.
  virtual void Place(const WindowRect& rect) = 0;
};

// One per window. Answers each action with a fixed JSON text.
class WindowControls {
 public:
  WindowControls(WindowHost& host, int standard_width, int standard_height)
      : host_(host), standard_width_(standard_width), standard_height_(standard_height) {}

  // "close", "minimize", "half" or "restore" (both toggle the layout); any
  // other text, compared case-sensitively, does nothing and answers an error.
  std::string Handle(const std::string& action);

  bool half() const { return half_; }

 private:
  WindowHost& host_;
  int standard_width_;
  int standard_height_;
  // Set by the toggle only: a size the user makes by hand goes unnoticed.
  bool half_ = false;
};

}  // namespace vel::app
