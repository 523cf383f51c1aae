/*
 * Computes window rectangles from screen measurements and turns action texts into calls on the
 * host. The layout toggle asks the host for the screen on each call, so a changed resolution
 * counts, and half_ picks the layout that comes next.
 */
#include "window/window_controls.h"

#include <algorithm>

namespace vel::app {

WindowRect StandardLayout(const ScreenMetrics& screen, int standard_width, int standard_height) {
  WindowRect r;
  r.width = screen.width < standard_width ? screen.width : standard_width;
  // A 1366 × 768 screen with a 1480 × 940 standard gives 1366 × 728 at offset (0, 20).
  r.height = screen.height < standard_height ? screen.height - 40 : standard_height;
  r.x = screen.x + (screen.width - r.width) / 2;
  r.y = screen.y + (screen.height - r.height) / 2;
  return r;
}

WindowRect HalfLayout(const ScreenMetrics& screen) {
  WindowRect r;
  r.x = screen.x;
  r.y = screen.y;
  r.width = screen.width / 2;
  r.height = screen.full_client_height == 0 ? screen.height - 40 : screen.full_client_height;
  return r;
}

WindowRect OpeningLayout(const WindowRect& work_area, int dpi, int standard_width, int standard_height) {
  if (dpi <= 0) dpi = 96;
  WindowRect r;
  // Multiplied as long long so that a large size times the dpi cannot overflow an int; 1480 at 144
  // dpi gives 2220, then the work area caps it.
  r.width = std::min(static_cast<int>(static_cast<long long>(standard_width) * dpi / 96), work_area.width);
  r.height = std::min(static_cast<int>(static_cast<long long>(standard_height) * dpi / 96), work_area.height);
  r.x = work_area.x + (work_area.width - r.width) / 2;
  r.y = work_area.y + (work_area.height - r.height) / 2;
  return r;
}

std::string WindowControls::Handle(const std::string& action) {
  if (action == "close") {
    host_.Close();
    return "{\"ok\":true,\"action\":\"close\"}";
  }
  if (action == "minimize") {
    host_.Minimize();
    return "{\"ok\":true,\"action\":\"minimize\"}";
  }
  if (action == "half" || action == "restore") {
    const ScreenMetrics screen = host_.Screen();
    // The state decides, not the word: "restore" as the first action gives the half layout.
    if (half_) {
      host_.Place(StandardLayout(screen, standard_width_, standard_height_));
      half_ = false;
      return "{\"ok\":true,\"mode\":\"standard\"}";
    }
    host_.Place(HalfLayout(screen));
    half_ = true;
    return "{\"ok\":true,\"mode\":\"half\"}";
  }
  return "{\"ok\":false,\"error\":\"unknown action\"}";
}

}  // namespace vel::app
