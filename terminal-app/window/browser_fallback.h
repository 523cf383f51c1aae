// Window mode without a window: the page opens in the default browser and,
// when this process serves it, the process stays alive for 24 hours so the
// server keeps serving it. A process that does not serve the page (another
// copy holds the port) has nothing to keep alive and returns at once.
#pragma once

#include <string>

namespace vel::app {

void runBrowserFallback(const std::string& page_url, bool serving);

}  // namespace vel::app
