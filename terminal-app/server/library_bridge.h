// Between the HTTP library's request and answer and the handlers' own
// records: the request as a handler sees it (headers in lower case, the
// page-gone probe of its connection) and the answer written back without a
// copy of its body. Shared by every server built on ConnectionServer.
#pragma once

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>

#include "server/connection_server.h"
#include "server/http.h"

namespace vel::app {

// The request without its body (the caller sets it, cut at its limit).
ApiRequest FromLibraryRequest(const httplib::Request& r);

// Moves the answer into the library's response.
void ToLibraryResponse(ApiResponse& out, httplib::Response& res);

// A request's body as read within its route's limit: the bytes kept, and how
// many lay beyond the limit (read and thrown away).
struct LimitedBody {
  std::string kept;
  size_t beyond = 0;
};
using BodyLimitOf = std::function<size_t(const std::string& method, const std::string& path)>;
using LibraryHandler = std::function<void(const httplib::Request&, httplib::Response&, LimitedBody)>;

// A server whose every request, of any method, goes to `handle` with its
// body read up to `limit_of` its method and path. A body is held whole
// before it is served up to its limit and some slack; what lies beyond the
// limit is thrown away up to a bound, past which the connection is closed
// after the answer. Answers are never compressed: they only cross the
// loopback interface.
std::unique_ptr<ConnectionServer> NewLibraryServer(BodyLimitOf limit_of, LibraryHandler handle);

}  // namespace vel::app
