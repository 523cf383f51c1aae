/*
 * Decides whether a request may be handled and on whose authority. Dispatch first asks
 * CheckOfficerGuard about the origin and address, then adds the CORS headers, and for writes goes
 * on to CheckOfficer or CheckOfficerKey. Both key checks read the same X-VEL-Key header but hold
 * it against different settings. The functions keep no state between calls and report a refusal as
 * a value; writing the answer is left to the caller.
 */
#include "server/officer_guard.h"

#include <openssl/crypto.h>

#include "server/officer_roster.h"
#include "server/request_guard.h"
#include "support/crypto.h"
#include "support/settings.h"
#include "support/strings.h"

namespace vel::officer {

namespace {

std::string originOf(const app::ApiRequest& req) {
  return support::ToLower(support::TrimSpace(req.Header("origin")));
}

}  // namespace

bool IsTerminalOrigin(const std::string& origin, int terminal_port) {
  const std::string port = std::to_string(terminal_port);
  return origin == "http://127.0.0.1:" + port || origin == "http://localhost:" + port ||
         origin == "http://[::1]:" + port;
}

bool FromTerminalPage(const app::ApiRequest& req, int terminal_port) {
  return IsTerminalOrigin(originOf(req), terminal_port);
}

std::optional<std::string> CheckOfficerGuard(const app::ApiRequest& req, int own_port, int terminal_port) {
  if (!FromTerminalPage(req, terminal_port)) return app::checkRequestGuard(req, own_port);
  // The terminal's page: only the address checks apply.
  app::ApiRequest addressed;
  addressed.method = req.method;
  addressed.path = req.path;
  addressed.headers["host"] = req.Header("host");
  return app::checkRequestGuard(addressed, own_port);
}

void AddCorsHeaders(const app::ApiRequest& req, int terminal_port, app::ApiResponse& res) {
  // Set before the origin test because the answer differs by origin even when no other header
  // follows; a shared cache must not hand one origin's answer to another.
  res.SetHeader("Vary", "Origin");
  const std::string origin = originOf(req);
  if (!IsTerminalOrigin(origin, terminal_port)) return;
  res.SetHeader("Access-Control-Allow-Origin", origin);
  res.SetHeader("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
  // X-VEL-Key is not a header browsers send across origins unasked: without it in this list the
  // page's keyed requests would fail at the preflight.
  res.SetHeader("Access-Control-Allow-Headers", "Content-Type, X-VEL-Key");
  res.SetHeader("Access-Control-Max-Age", "600");
}

std::optional<KeyRefusal> CheckOfficerKey(const app::ApiRequest& req) {
  const std::string configured(support::TrimSpace(support::GetSetting(support::setting::kOfficerAPIKey)));
  // 503 and not 401, since no key a caller could send would help until the setting is filled.
  if (configured.empty()) {
    return KeyRefusal{503, std::string("officer key not configured: set ") + support::setting::kOfficerAPIKey +
                               " in the settings file (or " +
                               support::SettingEnvName(support::setting::kOfficerAPIKey) + ")"};
  }
  const std::string given = req.Header("x-vel-key");
  if (given.empty()) return KeyRefusal{401, "missing X-VEL-Key"};
  // Digests of equal length, compared in constant time: neither the key's
  // text nor its length shows in the time taken.
  const std::string a = support::SHA256(given);
  const std::string b = support::SHA256(configured);
  if (CRYPTO_memcmp(a.data(), b.data(), a.size()) != 0) return KeyRefusal{401, "wrong X-VEL-Key"};
  return std::nullopt;
}

// Refused and Name exclude each other: a refusal comes with an empty name, and a name only with no
// refusal. A roster that does not parse refuses every officer.
OfficerCheck CheckOfficer(const app::ApiRequest& req) {
  constexpr const char* kNeeded = "an officer's key is needed for this action";
  auto officers = ParseOfficers(support::GetSetting(support::setting::kOfficerOfficers));
  if (!officers) return {KeyRefusal{503, officers.message()}, ""};
  if (officers->empty()) {
    return {KeyRefusal{503, std::string("no officer configured: set ") + support::setting::kOfficerOfficers +
                                " in the settings file (or " +
                                support::SettingEnvName(support::setting::kOfficerOfficers) + ")"},
            ""};
  }
  const std::string given = req.Header("x-vel-key");
  if (given.empty()) return {KeyRefusal{401, std::string("missing X-VEL-Key: ") + kNeeded}, ""};
  auto name = OfficerOfKey(*officers, given);
  if (!name) return {KeyRefusal{401, kNeeded}, ""};
  return {std::nullopt, *name};
}

}  // namespace vel::officer
