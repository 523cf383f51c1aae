// Loopback-only guard. Refuses:
// - requests whose Host is not exactly a loopback name with an optional port
//   (DNS rebinding; user information or trailing junk included);
// - state-changing requests that a browser marks as coming from another
//   site, by a foreign Origin, by a foreign Referer when there is no Origin,
//   or by Sec-Fetch-Site;
// - for the same reasons, GET requests that make the terminal call out to a
//   peer (an image on any page could otherwise choose the peer).
// The page is same-origin and non-browser clients send none of these
// headers, so legitimate callers pass.
#pragma once

#include <optional>
#include <string>

#include "server/http.h"

namespace vel::app {

// The reason for refusing the request, or nothing when it may proceed.
// `calls_out`: the route makes the terminal call a peer.
std::optional<std::string> checkRequestGuard(const ApiRequest& req, int own_port, bool calls_out = false);

}  // namespace vel::app
