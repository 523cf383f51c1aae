/*
 * Hashes the page's inline script, puts the hash into a policy and sends the page with it. The
 * policy holds only for the exact script text it was made from, so both functions must be given
 * the same page.
 */
#include "server/page_security.h"

#include "support/crypto.h"
#include "support/encoding.h"

namespace vel::app {

std::string_view InlineScriptOf(std::string_view page) {
  // Matches only the bare lower-case tag; without one the policy carries the hash of empty text.
  const size_t open = page.find("<script>");
  if (open == std::string_view::npos) return {};
  const size_t start = open + std::string_view("<script>").size();
  const size_t end = page.find("</script>", start);
  if (end == std::string_view::npos) return {};
  // Spaces and line breaks beside the tags stay in, because the browser hashes them too.
  return page.substr(start, end - start);
}

std::string PageContentSecurityPolicy(std::string_view page) {
  const std::string hash = support::Base64StdEncode(support::SHA256(InlineScriptOf(page)));
  return "default-src 'none'; script-src 'sha256-" + hash +
         "'; style-src 'unsafe-inline'; img-src 'self' data:; connect-src 'self' " + std::string(kOfficerOrigin) +
         "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

void writePage(ApiResponse& res, std::string_view page, const std::string& policy) {
  res.status = 200;
  res.SetHeader("Content-Type", "text/html; charset=utf-8");
  res.SetHeader("Cache-Control", "no-cache, no-store, must-revalidate");
  res.SetHeader("Content-Security-Policy", policy);
  res.SetHeader("X-Content-Type-Options", "nosniff");
  res.SetHeader("Referrer-Policy", "no-referrer");
  res.body = std::string(page);
}

}  // namespace vel::app
