// The HTTP server of the officer-side service: the terminal's connection
// layer with the service's routes. Bodies are read up to the route's limit;
// a longer one is drained (up to a bound, else the connection is closed
// after the answer) and answered 413 without being looked at.
#pragma once

#include <memory>

#include "server/connection_server.h"
#include "server/officer_service.h"

namespace vel::officer {

std::unique_ptr<app::ConnectionServer> NewOfficerServer(OfficerService& service);

}  // namespace vel::officer
