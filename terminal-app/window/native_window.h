// The native window that shows the page. Returns when the window has been
// closed, or, when no display can be opened or no web view made, after the
// browser fallback has run its course (the page opened in the browser and
// the process kept alive for 24 hours so the server keeps serving it).
#pragma once

#include <string>

namespace vel::app {

void launchNativeWindow(const std::string& page_url);

}  // namespace vel::app
