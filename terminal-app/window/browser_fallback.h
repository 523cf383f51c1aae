// Window mode without a window: the page opens in the default browser and
// the process stays alive for 24 hours so the server keeps serving it.
#pragma once

#include <string>

namespace vel::app {

void runBrowserFallback(const std::string& page_url);

}  // namespace vel::app
