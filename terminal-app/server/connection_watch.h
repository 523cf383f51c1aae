// Notices when the client of a request has gone away, so that long work done
// for it (the live bank suite) can be cancelled.
#pragma once

#include <functional>

namespace vel::app {

// A probe that answers true once the peer of socket `fd` has closed its end
// (or the socket failed). The socket must stay open while the probe is used:
// a request's own socket does, until its handler returns. A negative fd gives
// a probe that always answers false.
std::function<bool()> watchConnection(int fd);

// The probe for the request the calling thread is serving.
std::function<bool()> watchCurrentConnection();

}  // namespace vel::app
