// The router: the route table of the local API and the HTTP server that
// dispatches on method and exact path. GET routes answer HEAD; every other GET
// gets the page; a method with no route for a path is answered 405 with an
// Allow header. Bodies are cut at the route's limit before the handler runs.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "server/connection_server.h"
#include "server/http.h"

namespace vel::app {

struct Route {
  const char* method;
  const char* path;
  size_t body_limit;  // bytes of the body the handler sees; 0 for routes without a body
  Handler handler;
  // The handler waits on an outside peer (bank or officer-side service) for
  // up to minutes: it runs in the server's long lane.
  bool waits_on_peer = false;
};

// The routes in registration order.
const std::vector<Route>& RouteTable();

// Builds the HTTP server with every route, ready to bind and listen.
std::unique_ptr<ConnectionServer> NewRouter();

// Runs one request through the routing rules without a network (the server
// and the tests share this path). `own_port` is the port the terminal serves on.
void Dispatch(const ApiRequest& req, int own_port, ApiResponse& res);

}  // namespace vel::app
