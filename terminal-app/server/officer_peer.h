// The officer-side service as the officer routes reach it: the URL a
// request's "core_url" settles to, whether the terminal may call it, the key
// the call carries, the service's proof that it holds that key, and which of
// the service's answers the terminal can pass on as its own.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "support/json.h"
#include "support/result.h"
#include "transport/http_client.h"

namespace vel::app {

// The request's URL, trimmed and without trailing "/"; the terminal's own
// officer-side service (http://127.0.0.1:8080) when that is empty.
std::string officerCoreURL(const std::string& requested);

// Loopback hosts and the hosts listed in the officer.allowed_hosts setting
// may be called; any other host is refused before a call is made (a page
// must not turn the terminal into a client of whatever host it names). A
// URL that does not parse passes here: building the call reports it.
Status checkOfficerHost(const std::string& core_url);

// The key sent with a dispatch: the request's own (trimmed) when it brought
// one; else the configured officer key, but only for the terminal's own
// officer-side service; else none ("").
std::string officerKeyFor(const std::string& core_url, const std::string& requested);

// The error for an officer answer whose status the terminal cannot make its
// own: success is below 300 and a refusal is 400 to 599; anything else (a
// 304 would even forbid the body of the terminal's answer) is a broken peer.
std::optional<std::string> unexpectedOfficerStatus(int status);

// One call to the service: no redirects (they would carry the key past the
// host check), not bound to the page's request (a send runs to its end even
// when the page goes away), answers read up to 2 MiB.
Result<bank::HttpResponse> callOfficer(const bank::HttpRequest& req, std::chrono::milliseconds timeout,
                                       bank::CallTrace* trace = nullptr);

// Why the service at core_url may not be given `key`.
struct OfficerDoubt {
  bool Unreachable = false;  // no connection: nothing was sent
  std::string Message;
};

// Asks the service to prove, with an HMAC of a fresh nonce, that it holds
// `key`; the key itself is not sent. Nothing when it did.
std::optional<OfficerDoubt> proveOfficerHoldsKey(const std::string& core_url, const std::string& key);

// The answer body as a JSON object; null when it is anything else.
json::Node officerObject(const std::string& body);

// Why a 2xx answer is not a receipt the user may be shown as accepted: a
// body cut short or broken off, not a JSON object, "ok": false, or no
// payment reference. Nothing when it is a receipt.
std::optional<std::string> receiptProblem(const bank::HttpResponse& answer, const json::Node& receipt);

}  // namespace vel::app
