// Between the HTTP library's request and answer and the handlers' own
// records: the request as a handler sees it (headers in lower case, the
// page-gone probe of its connection) and the answer written back without a
// copy of its body. Shared by every server built on ConnectionServer.
#pragma once

#include <httplib.h>

#include "server/http.h"

namespace vel::app {

// The request without its body (the caller sets it, cut at its limit).
ApiRequest FromLibraryRequest(const httplib::Request& r);

// Moves the answer into the library's response.
void ToLibraryResponse(ApiResponse& out, httplib::Response& res);

}  // namespace vel::app
