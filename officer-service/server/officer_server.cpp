#include "server/officer_server.h"

#include "server/library_bridge.h"

namespace vel::officer {

std::unique_ptr<app::ConnectionServer> NewOfficerServer(OfficerService& service) {
  return app::NewLibraryServer(OfficerService::BodyLimit, [&service](const httplib::Request& r,
                                                                     httplib::Response& res,
                                                                     app::LimitedBody body) {
    // A body over its limit is not looked at: the service answers it 413.
    const bool oversize = body.beyond > 0;
    app::ApiRequest a = app::FromLibraryRequest(r);
    if (!oversize) a.body = std::move(body.kept);
    app::ApiResponse out;
    service.Dispatch(a, r.local_port, oversize, out);
    app::ToLibraryResponse(out, res);
  });
}

}  // namespace vel::officer
