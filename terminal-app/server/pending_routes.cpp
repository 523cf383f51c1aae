// Routes whose handlers are not built yet answer 501 with "ok": false, so the
// page and scripts see a clear JSON answer instead of a missing route.
#include "server/handlers.h"

namespace vel::app {

namespace {

void notBuiltYet(ApiResponse& res) {
  writeError(res, 501, "not implemented yet in this build of the terminal");
}

// Routes whose decode errors are answered 400 already keep that convention.
void notBuiltYetAfterDecode(const ApiRequest& req, ApiResponse& res) {
  json::Node body;
  if (Status st = decodeBody(req, body); !st.ok()) {
    writeError(res, 400, st.message());
    return;
  }
  notBuiltYet(res);
}

}  // namespace

void handleParseInvoice(const ApiRequest& req, ApiResponse& res) { notBuiltYetAfterDecode(req, res); }
void handleLoadDoc(const ApiRequest& req, ApiResponse& res) { notBuiltYetAfterDecode(req, res); }

}  // namespace vel::app
