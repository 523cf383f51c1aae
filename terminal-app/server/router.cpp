/*
 * Matches requests against one fixed table and runs the handler found. The table is asked twice:
 * by the server for the body cap of a method and path, and by Dispatch, which applies the guard
 * before the handler. A request without a route gets the page for GET or HEAD, otherwise a 405.
 */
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

const Route* findRoute(const std::string& method, const std::string& path) {
  // HEAD uses the GET route. The reference keeps the temporary string alive to the end of the
  // function.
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
  // The set sorts and drops repeats, so a path with a POST route gives "GET, HEAD, POST".
  return support::Join(std::vector<std::string>(methods.begin(), methods.end()), ", ");
}



}  // namespace

const std::vector<Route>& RouteTable() {
  // Built once and not changed, so the pointers findRoute hands out stay valid. The third value is
  // the body cap in bytes, 1 * kMiB being 1048576; a final true marks a route that waits on a
  // peer.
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
      {"POST", "/api/ge/officer-sync-sandbox", 1 * kMiB, handleOfficerSandboxSync, true},
  };
  return routes;
}

void Dispatch(const ApiRequest& req, int own_port, ApiResponse& res) {
  const Route* route = findRoute(req.method, req.path);
  // The route is looked up first because the guard also checks the origin of GET requests that
  // call a peer. No handler may run before the guard has agreed.
  if (auto refusal = checkRequestGuard(req, own_port, route != nullptr && route->waits_on_peer)) {
    writeError(res, 403, *refusal);
    return;
  }
  if (route != nullptr) {
    if (route->waits_on_peer) {
      // The lambda borrows req and res, so it must have finished before Dispatch returns.
      WorkerPool::RunLong([&] { route->handler(req, res); });
    } else {
      route->handler(req, res);
    }
    return;
  }
  // An unknown path, even one under /api, gets the page with status 200.
  if (req.method == "GET" || req.method == "HEAD") {
    servePage(req, res);
    return;
  }
  res.SetHeader("Allow", allowedMethods(req.path));
  writeError(res, 405, "method " + req.method + " not allowed on " + req.path);
}

std::unique_ptr<ConnectionServer> NewRouter() {
  return NewLibraryServer(
      [](const std::string& method, const std::string& path) {
        const Route* route = findRoute(method, path);
        // A path without a route gets a cap of 0.
        return route ? route->body_limit : 0;
      },
      [](const httplib::Request& r, httplib::Response& res, LimitedBody body) {
        ApiRequest a = FromLibraryRequest(r);
        a.body = std::move(body.kept);
        ApiResponse out;
        Dispatch(a, r.local_port, out);
        ToLibraryResponse(out, res);
      });
}

}  // namespace vel::app
