// What a window does when the page does not load: the server of a terminal
// started right after another one closed may need a few seconds to get its
// port, so a page that found nobody listening is asked for again; when it
// never comes, the window says why instead of showing the browser's own
// "can't reach this page".
#pragma once

#include <string>

namespace vel::app {

// How a navigation to the page ended, as far as the window cares.
enum class PageLoad {
  kLoaded,
  // Nobody answered on the page's address (refused, reset, timed out).
  kNoServer,
  // Anything else: cancelled, replaced by another navigation, an HTTP error.
  kOther,
};

enum class PageLoadStep { kNothing, kRetry, kShowUnreachable };

// Asked again every kPageRetryMs for up to kPageRetries times; the server's
// own start-up retries its port for a shorter span.
constexpr int kPageRetries = 20;
constexpr int kPageRetryMs = 500;

// The step after a navigation that ended as `load`, with `failures` earlier
// kNoServer ends since the page last loaded.
PageLoadStep AfterPageLoad(PageLoad load, int failures);

// A self-contained HTML page (English, Georgian, Russian) saying that the
// terminal's page at page_url cannot be reached and, when listen_error is
// not empty, that this copy could not listen on its port and why.
std::string PageUnreachableHTML(const std::string& page_url, const std::string& listen_error);

// A script for the loaded page: shows the page's own notice saying that the
// page was reloaded because its renderer stopped.
extern const char* const kReloadedNoticeScript;

}  // namespace vel::app
