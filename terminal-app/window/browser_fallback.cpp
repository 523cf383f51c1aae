/*
 * Passes the address to launchBrowser, then blocks the calling thread for 86400 seconds only when
 * serving.
 */
#include "window/browser_fallback.h"

#include <chrono>
#include <thread>

#include "startup/startup.h"

namespace vel::app {

void runBrowserFallback(const std::string& page_url, bool serving) {
  launchBrowser(page_url);
  if (serving) std::this_thread::sleep_for(std::chrono::seconds(86400));
}

}  // namespace vel::app
