// Security headers of the page answer. The page's one inline script is
// allowed by its SHA-256 hash, so no other script (injected markup, a changed
// copy of the page) can run under the same policy.
#pragma once

#include <string>
#include <string_view>

#include "server/http.h"

namespace vel::app {

// The officer-side service that the page also talks to directly.
inline constexpr std::string_view kOfficerOrigin = "http://127.0.0.1:8080";

// The text of the page's first inline <script> element, empty when it has none.
std::string_view InlineScriptOf(std::string_view page);

// The Content-Security-Policy for a page: its inline script by hash, inline
// styles, images from itself and data URLs, connections to its own origin and
// the officer-side service, and never inside a frame.
std::string PageContentSecurityPolicy(std::string_view page);

// Answers 200 with the page under its policy and the headers that keep it
// from being cached, sniffed or referred.
void writePage(ApiResponse& res, std::string_view page, const std::string& policy);

}  // namespace vel::app
