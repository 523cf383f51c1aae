// Loopback-only guard: refuses requests whose Host is not a loopback name
// (DNS rebinding) and state-changing requests from a foreign Origin
// (cross-site requests). The page is same-origin and non-browser clients send
// no Origin, so legitimate callers pass.
#pragma once

#include <optional>
#include <string>

#include "server/http.h"

namespace vel::app {

// The reason for refusing the request, or nothing when it may proceed.
std::optional<std::string> checkRequestGuard(const ApiRequest& req, int own_port);

}  // namespace vel::app
