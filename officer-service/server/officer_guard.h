// Who may call the officer-side service. The terminal's loopback guard
// applies (Host must be a loopback name, no state change from a foreign
// page), except that the terminal's page, served from its own port, is
// admitted too: it reads the lists directly, and
// its answers carry the CORS headers that let the browser hand them over.
// Messages need the submission key (officer.api_key) in X-VEL-Key, and so
// does the sandbox sync (the page asks through the terminal, which holds the
// key); an officer's action needs that officer's own key (officer.officers).
#pragma once

#include <optional>
#include <string>

#include "server/http.h"

namespace vel::officer {

// The terminal page's origins: the loopback names with its port.
bool IsTerminalOrigin(const std::string& origin, int terminal_port);

// The request comes from the terminal's page (by its Origin header).
bool FromTerminalPage(const app::ApiRequest& req, int terminal_port);

// The reason for refusing the request (403), or nothing.
std::optional<std::string> CheckOfficerGuard(const app::ApiRequest& req, int own_port, int terminal_port);

// Access-Control-Allow-* headers for a request from the terminal's page;
// nothing for any other origin.
void AddCorsHeaders(const app::ApiRequest& req, int terminal_port, app::ApiResponse& res);

struct KeyRefusal {
  int Status;
  std::string Message;
};

// Checks X-VEL-Key against the configured officer key in constant time.
// No key configured: every write is refused, naming the setting.
std::optional<KeyRefusal> CheckOfficerKey(const app::ApiRequest& req);

// The officer whose key X-VEL-Key carries, or why the request is refused:
// 401 "an officer's key is needed for this action" (the submission key is
// not an officer's), 503 when no officer is configured.
struct OfficerCheck {
  std::optional<KeyRefusal> Refused;
  std::string Name;
};
OfficerCheck CheckOfficer(const app::ApiRequest& req);

}  // namespace vel::officer
