// The officer-side service as the officer routes reach it: the URL a
// request's "core_url" settles to, whether the terminal may call it, the key
// the call carries, and which of the service's answers the terminal can pass
// on as its own.
#pragma once

#include <optional>
#include <string>

#include "support/result.h"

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

}  // namespace vel::app
