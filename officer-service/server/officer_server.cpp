#include "server/officer_server.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "server/library_bridge.h"

namespace vel::officer {

namespace {

// Beyond its limit a body is drained up to this much more, so that the
// connection stays usable; a larger excess closes the connection.
constexpr size_t kMaxDiscard = 64 * 1024 * 1024;

void serve(OfficerService& service, const httplib::Request& r, httplib::Response& res, std::string body,
           bool oversize) {
  app::ApiRequest a = app::FromLibraryRequest(r);
  a.body = std::move(body);
  app::ApiResponse out;
  service.Dispatch(a, r.local_port, oversize, out);
  app::ToLibraryResponse(out, res);
}

}  // namespace

std::unique_ptr<app::ConnectionServer> NewOfficerServer(OfficerService& service) {
  auto svr = std::make_unique<app::ConnectionServer>();
  svr->set_keep_alive_max_count(1000000);
  svr->set_write_timeout(60, 0);
  // A message is held whole before it is served: up to its route's limit,
  // with room for a little more that is cut, as the terminal does.
  svr->set_body_cap([](std::string_view method, std::string_view path) {
    return std::max<size_t>(OfficerService::BodyLimit(std::string(method), std::string(path)), 64 * 1024) +
           4 * 1024 * 1024;
  });

  // OPTIONS (the browser's preflight) and other methods without a handler
  // kind in the library come here.
  svr->set_pre_routing_handler([&service](const httplib::Request& r, httplib::Response& res) {
    const_cast<httplib::Request&>(r).headers.erase("Accept-Encoding");
    static const std::set<std::string> routed = {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"};
    if (routed.count(r.method)) return httplib::Server::HandlerResponse::Unhandled;
    serve(service, r, res, "", false);
    return httplib::Server::HandlerResponse::Handled;
  });

  auto plain = [&service](const httplib::Request& r, httplib::Response& res) { serve(service, r, res, "", false); };
  auto with_body = [&service](const httplib::Request& r, httplib::Response& res,
                              const httplib::ContentReader& reader) {
    const size_t limit = OfficerService::BodyLimit(r.method, r.path);
    std::string body;
    size_t beyond = 0;
    const bool complete = reader([&](const char* data, size_t n) {
      const size_t keep = std::min(n, limit - body.size());
      body.append(data, keep);
      beyond += n - keep;
      return beyond <= kMaxDiscard;
    });
    serve(service, r, res, beyond > 0 ? std::string() : std::move(body), beyond > 0);
    if (!complete) app::CloseConnectionAfterAnswer();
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

}  // namespace vel::officer
