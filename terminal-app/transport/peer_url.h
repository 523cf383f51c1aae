// Which outside peer a URL names, read with the same parser the HTTP client
// uses, so that a check and the call it guards always agree on the host.
// Configured secrets (officer key, bank credentials) are only attached when
// the URL a request names is the configured peer's.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace vel::bank {

struct PeerURL {
  std::string Scheme;  // lower case
  std::string Host;    // lower case; an IPv6 address keeps its brackets
  int Port = 0;        // the scheme's default when the URL gives none
  std::string Path;    // without trailing "/" characters
};

// The parts of an absolute http or https URL; an error for anything else.
Result<PeerURL> ParsePeerURL(std::string_view url);

// True when both URLs parse and name the same scheme, host, port and path
// (trailing slashes aside). User information, query and fragment are not
// compared: they do not change where the call goes.
bool SamePeer(std::string_view a, std::string_view b);

// localhost, any 127.0.0.0/8 address, or [::1].
bool IsLoopbackHost(std::string_view host);

}  // namespace vel::bank
