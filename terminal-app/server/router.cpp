#include "server/router.h"

#include <httplib.h>

#include <algorithm>
#include <set>

#include "server/connection_server.h"
#include "server/handlers.h"
#include "server/library_bridge.h"
#include "server/request_guard.h"
#include "server/worker_pool.h"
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

const Route* findRoute(const std::string& method, const std::string& path) {
  const std::string& m = method == "HEAD" ? std::string("GET") : method;
  for (const auto& r : RouteTable()) {
    if (m == r.method && path == r.path) return &r;
  }
  return nullptr;
}

std::string allowedMethods(const std::string& path) {
  // Every path answers GET (the page is the catch-all), and GET implies HEAD.
  std::set<std::string> methods = {"GET", "HEAD"};
  for (const auto& r : RouteTable()) {
    if (path == r.path) methods.insert(r.method);
  }
  return support::Join(std::vector<std::string>(methods.begin(), methods.end()), ", ");
}

void serve(const httplib::Request& r, httplib::Response& res, std::string body) {
  ApiRequest a = FromLibraryRequest(r);
  a.body = std::move(body);
  ApiResponse out;
  Dispatch(a, r.local_port, out);
  ToLibraryResponse(out, res);
}

void serveWithBody(const httplib::Request& r, httplib::Response& res, const httplib::ContentReader& reader) {
  const Route* route = findRoute(r.method, r.path);
  const size_t limit = route ? route->body_limit : 0;
  std::string body;
  size_t discarded = 0;
  bool complete = reader([&](const char* data, size_t n) {
    size_t keep = std::min(n, limit - body.size());
    body.append(data, keep);
    discarded += n - keep;
    return discarded <= kMaxDiscard;
  });
  serve(r, res, std::move(body));
  if (!complete) CloseConnectionAfterAnswer();
}

}  // namespace

const std::vector<Route>& RouteTable() {
  static const std::vector<Route> routes = {
      {"GET", "/", 0, servePage},
      {"GET", "/client-ge", 0, servePage},
      {"GET", "/client-ge.html", 0, servePage},
      {"GET", "/api/ge/banks", 0, serveBankList},
      {"GET", "/api/ge/reference-data", 0, serveReferenceData},
      {"POST", "/api/ge/parse-invoice", 8 * kMiB, handleParseInvoice},
      {"POST", "/api/ge/m2m/lookup-bic", 1 * kMiB, handleLookupBIC},
      {"GET", "/api/ge/m2m/status", 0, serveM2MStatus},
      {"POST", "/api/ge/m2m/load-doc", 2 * kMiB, handleLoadDoc},
      {"POST", "/api/ge/parse-address", 1 * kMiB, handleParseAddress},
      {"POST", "/api/ge/validate-iban", 1 * kMiB, handleValidateIBAN},
      {"POST", "/api/ge/transliterate", 1 * kMiB, handleTransliterate},
      {"POST", "/api/ge/process", 2 * kMiB, handleProcess},
      {"POST", "/api/ge/1c-import", 2 * kMiB, handle1CImport},
      {"POST", "/api/ge/1c-import-batch", 16 * kMiB, handle1CImportBatch},
      {"POST", "/api/ge/tbc/movements", 1 * kMiB, handleTBCMovements, true},
      {"POST", "/api/ge/tbc/save-file", 4 * kMiB, handleSaveFile},
      {"POST", "/api/ge/dispatch-officer", 4 * kMiB, handleDispatchOfficer, true},
      {"GET", "/api/ge/officer-status", 0, serveOfficerStatus, true},
  };
  return routes;
}

void Dispatch(const ApiRequest& req, int own_port, ApiResponse& res) {
  const Route* route = findRoute(req.method, req.path);
  if (auto refusal = checkRequestGuard(req, own_port, route != nullptr && route->waits_on_peer)) {
    writeError(res, 403, *refusal);
    return;
  }
  if (route != nullptr) {
    if (route->waits_on_peer) {
      WorkerPool::RunLong([&] { route->handler(req, res); });
    } else {
      route->handler(req, res);
    }
    return;
  }
  if (req.method == "GET" || req.method == "HEAD") {
    servePage(req, res);
    return;
  }
  res.SetHeader("Allow", allowedMethods(req.path));
  writeError(res, 405, "method " + req.method + " not allowed on " + req.path);
}

std::unique_ptr<ConnectionServer> NewRouter() {
  auto svr = std::make_unique<ConnectionServer>();
  svr->set_keep_alive_max_count(1000000);
  svr->set_body_cap([](std::string_view method, std::string_view path) {
    const Route* route = findRoute(std::string(method), std::string(path));
    return std::max(route ? route->body_limit : 0, kMinBodyCap) + kBodySlack;
  });
  svr->set_write_timeout(60, 0);

  // Methods without a handler kind in the library (OPTIONS, TRACE, ...) are
  // routed here; they carry no body that anyone reads.
  svr->set_pre_routing_handler([](const httplib::Request& r, httplib::Response& res) {
    // Answers only ever cross the loopback interface, where compressing them
    // costs far more than it saves (brotli at the library's level takes over a
    // second for the page), so the client's offer of encodings is set aside
    // before the library looks at it. The request object is the library's own
    // mutable one, handed over as const.
    const_cast<httplib::Request&>(r).headers.erase("Accept-Encoding");
    static const std::set<std::string> routed = {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"};
    if (routed.count(r.method)) return httplib::Server::HandlerResponse::Unhandled;
    serve(r, res, "");
    return httplib::Server::HandlerResponse::Handled;
  });

  auto plain = [](const httplib::Request& r, httplib::Response& res) { serve(r, res, ""); };
  svr->Get(".*", plain);
  svr->Post(".*", plain);
  svr->Put(".*", plain);
  svr->Patch(".*", plain);
  svr->Delete(".*", plain);
  svr->Post(".*", serveWithBody);
  svr->Put(".*", serveWithBody);
  svr->Patch(".*", serveWithBody);
  svr->Delete(".*", serveWithBody);
  return svr;
}

}  // namespace vel::app
