// Byte-to-text encodings: Base64 (standard alphabet with padding, and the
// URL-safe alphabet without padding) and lower-case hexadecimal.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace vel::support {

// Standard Base64 with '=' padding (RFC 4648 section 4).
std::string Base64StdEncode(std::string_view bytes);
// Decodes standard Base64 with '=' padding, as Go's StdEncoding does: line
// feeds and carriage returns anywhere are ignored; any other character
// outside the alphabet, misplaced padding or a missing end is the error
// "illegal base64 data at input byte N".
Result<std::string> Base64StdDecode(std::string_view text);
// URL-safe Base64 without padding (RFC 4648 section 5), as JOSE uses it.
std::string Base64URLEncode(std::string_view bytes);
// Two lower-case hexadecimal digits per byte.
std::string HexEncode(std::string_view bytes);

}  // namespace vel::support
