// The native window that shows the page. Returns when the window has been
// closed, or, when no display can be opened or no web view made, after the
// browser fallback has run its course (the page opened in the browser and,
// when this process serves it, the process kept alive for 24 hours so the
// server keeps serving it).
#pragma once

#include <string>

namespace vel::app {

// How this process stands with the page's server.
struct PageServer {
  // This process listens on the page's port. False when it could not: the
  // page then comes from whichever program holds the port, if any.
  bool serving = true;
  // Why listening failed, for the window to say when the page cannot be
  // reached; "" when serving.
  std::string listen_error;
};

void launchNativeWindow(const std::string& page_url, const PageServer& server = {});

}  // namespace vel::app
