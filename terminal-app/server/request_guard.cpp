#include "server/request_guard.h"

#include "support/strings.h"

namespace vel::app {

namespace {

// Splits "host:port" / "[v6]:port" and returns the host part, lower-cased.
std::string hostPart(const std::string& authority) {
  std::string a = support::ToLower(support::TrimSpace(authority));
  if (!a.empty() && a[0] == '[') {
    size_t close = a.find(']');
    return close == std::string::npos ? a : a.substr(0, close + 1);
  }
  size_t colon = a.rfind(':');
  return colon == std::string::npos ? a : a.substr(0, colon);
}

bool isLoopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

bool isStateChanging(const std::string& method) {
  return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

}  // namespace

std::optional<std::string> checkRequestGuard(const ApiRequest& req, int own_port) {
  const std::string host = req.Header("host");
  if (!host.empty() && !isLoopbackHost(hostPart(host))) {
    return "forbidden: the terminal only answers requests addressed to the loopback interface";
  }
  const std::string origin = req.Header("origin");
  if (isStateChanging(req.method) && !origin.empty()) {
    const std::string port = std::to_string(own_port);
    const std::string o = support::ToLower(support::TrimSpace(origin));
    if (o != "http://127.0.0.1:" + port && o != "http://localhost:" + port && o != "http://[::1]:" + port) {
      return "forbidden: cross-origin request refused";
    }
  }
  return std::nullopt;
}

}  // namespace vel::app
