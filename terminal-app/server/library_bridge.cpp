#include "server/library_bridge.h"

#include "server/connection_watch.h"
#include "support/strings.h"

namespace vel::app {

ApiRequest FromLibraryRequest(const httplib::Request& r) {
  ApiRequest a;
  a.method = r.method;
  a.path = r.path;
  for (const auto& [k, v] : r.params) a.query.emplace(k, v);
  for (const auto& [k, v] : r.headers) a.headers.emplace(support::ToLower(k), v);
  a.client_gone = watchCurrentConnection();
  return a;
}

// Answers run to tens of kilobytes and are not copied again.
void ToLibraryResponse(ApiResponse& out, httplib::Response& res) {
  res.status = out.status;
  std::string content_type = "text/plain; charset=utf-8";
  for (const auto& [k, v] : out.headers) {
    if (support::EqualFold(k, "Content-Type")) {
      content_type = v;
    } else {
      res.set_header(k, v);
    }
  }
  res.body = std::move(out.body);
  res.set_header("Content-Type", content_type);
}

}  // namespace vel::app
