#include "server/library_bridge.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "server/connection_watch.h"
#include "support/strings.h"

namespace vel::app {

namespace {

constexpr size_t kMiB = 1024 * 1024;
// Beyond its limit a body is read and thrown away up to this much more, so
// that the connection stays usable; a larger excess closes the connection.
constexpr size_t kMaxDiscard = 64 * kMiB;
// A request's body is held whole before it is served when it is no longer
// than its route's limit (at least this much) plus the slack below; a longer
// one is read by its worker, and the connection closed after the answer.
constexpr size_t kMinBodyCap = 64 * 1024;
constexpr size_t kBodySlack = 4 * kMiB;

}  // namespace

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

std::unique_ptr<ConnectionServer> NewLibraryServer(BodyLimitOf limit_of, LibraryHandler handle) {
  auto svr = std::make_unique<ConnectionServer>();
  svr->set_keep_alive_max_count(1000000);
  svr->set_write_timeout(60, 0);
  svr->set_body_cap([limit_of](std::string_view method, std::string_view path) {
    return std::max(limit_of(std::string(method), std::string(path)), kMinBodyCap) + kBodySlack;
  });

  // Methods without a handler kind in the library (OPTIONS, TRACE, ...) come
  // here; they carry no body that anyone reads.
  svr->set_pre_routing_handler([handle](const httplib::Request& r, httplib::Response& res) {
    // Answers only ever cross the loopback interface, where compressing them
    // costs far more than it saves (brotli at the library's level takes over a
    // second for the page), so the client's offer of encodings is set aside
    // before the library looks at it. The request object is the library's own
    // mutable one, handed over as const.
    const_cast<httplib::Request&>(r).headers.erase("Accept-Encoding");
    static const std::set<std::string> routed = {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"};
    if (routed.count(r.method)) return httplib::Server::HandlerResponse::Unhandled;
    handle(r, res, LimitedBody{});
    return httplib::Server::HandlerResponse::Handled;
  });

  auto plain = [handle](const httplib::Request& r, httplib::Response& res) { handle(r, res, LimitedBody{}); };
  auto with_body = [limit_of, handle](const httplib::Request& r, httplib::Response& res,
                                      const httplib::ContentReader& reader) {
    const size_t limit = limit_of(r.method, r.path);
    LimitedBody body;
    const bool complete = reader([&](const char* data, size_t n) {
      const size_t keep = std::min(n, limit - body.kept.size());
      body.kept.append(data, keep);
      body.beyond += n - keep;
      return body.beyond <= kMaxDiscard;
    });
    handle(r, res, std::move(body));
    if (!complete) CloseConnectionAfterAnswer();
  };
  // A request without a body goes to the plain handler, one with a body to
  // the reading one.
  svr->Get(".*", plain);
  svr->Post(".*", plain);
  svr->Put(".*", plain);
  svr->Patch(".*", plain);
  svr->Delete(".*", plain);
  svr->Post(".*", with_body);
  svr->Put(".*", with_body);
  svr->Patch(".*", with_body);
  svr->Delete(".*", with_body);
  return svr;
}

}  // namespace vel::app
