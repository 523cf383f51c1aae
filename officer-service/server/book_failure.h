// How the service answers a failure of its book. A busy book or an
// unreachable database is the moment's: 503, asking to try again, and saying
// whether anything was booked. Anything else is 500 with a plain text; the
// database's own words go to the service's log, never into an answer.
#pragma once

#include "server/http.h"
#include "support/result.h"

namespace vel::officer {

void WriteBookFailure(app::ApiResponse& res, const Error& e);

}  // namespace vel::officer
