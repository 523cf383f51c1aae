// This build has no web-view window shell, so window mode always takes the
// browser fallback.
#include <chrono>
#include <thread>

#include "startup/startup.h"
#include "window/native_window.h"

namespace vel::app {

void launchNativeWindow(const std::string& page_url) {
  launchBrowser(page_url);
  std::this_thread::sleep_for(std::chrono::seconds(86400));
}

}  // namespace vel::app
