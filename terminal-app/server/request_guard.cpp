#include "server/request_guard.h"

#include <string_view>

#include "support/strings.h"

namespace vel::app {

namespace {

bool isPort(std::string_view s) {
  if (s.empty() || s.size() > 5) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "127.0.0.1", "localhost" or "[::1]", each with an optional ":port", and
// nothing else: no user information, no trailing dot or junk.
bool isLoopbackAuthority(std::string_view authority) {
  static constexpr std::string_view kNames[] = {"127.0.0.1", "localhost", "[::1]"};
  for (std::string_view name : kNames) {
    if (authority.substr(0, name.size()) != name) continue;
    std::string_view rest = authority.substr(name.size());
    if (rest.empty() || (rest[0] == ':' && isPort(rest.substr(1)))) return true;
  }
  return false;
}

// The terminal's own origins: the loopback names with its port.
bool isOwnOrigin(const std::string& origin, int own_port) {
  const std::string port = std::to_string(own_port);
  return origin == "http://127.0.0.1:" + port || origin == "http://localhost:" + port ||
         origin == "http://[::1]:" + port;
}

// The origin part of a URL ("scheme://authority").
std::string originOf(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  size_t end = url.find_first_of("/?#", scheme + 3);
  return end == std::string::npos ? url : url.substr(0, end);
}

bool isStateChanging(const std::string& method) {
  return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

// Whether the browser says, in one of its headers, that the request comes
// from a page other than the terminal's own.
bool fromForeignPage(const ApiRequest& req, int own_port) {
  const std::string site = support::ToLower(support::TrimSpace(req.Header("sec-fetch-site")));
  if (!site.empty() && site != "same-origin" && site != "none") return true;
  const std::string origin = support::ToLower(support::TrimSpace(req.Header("origin")));
  if (!origin.empty()) return !isOwnOrigin(origin, own_port);
  const std::string referer = support::ToLower(support::TrimSpace(req.Header("referer")));
  return !referer.empty() && !isOwnOrigin(originOf(referer), own_port);
}

}  // namespace

std::optional<std::string> checkRequestGuard(const ApiRequest& req, int own_port, bool calls_out) {
  const std::string host = support::ToLower(support::TrimSpace(req.Header("host")));
  if (!isLoopbackAuthority(host)) {
    return "forbidden: the terminal only answers requests addressed to the loopback interface";
  }
  if ((isStateChanging(req.method) || calls_out) && fromForeignPage(req, own_port)) {
    return "forbidden: cross-origin request refused";
  }
  return std::nullopt;
}

}  // namespace vel::app
