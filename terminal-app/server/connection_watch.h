// Notices when the client of a request has gone away, so that long work done
// for it (the live bank suite) can be cancelled. The HTTP library does not
// hand the socket to handlers, so the socket is found by its two endpoints.
#pragma once

#include <functional>
#include <string>

namespace vel::app {

// A probe that answers true once the peer of the connection
// local_port <- remote_addr:remote_port has closed it (or the socket is gone).
std::function<bool()> watchConnection(int local_port, const std::string& remote_addr, int remote_port);

}  // namespace vel::app
