#include "window/window_controls.h"

namespace vel::app {

WindowRect StandardLayout(const ScreenMetrics& screen, int standard_width, int standard_height) {
  WindowRect r;
  r.width = screen.width < standard_width ? screen.width : standard_width;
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
