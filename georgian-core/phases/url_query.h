// The forgiving query-string reading of the payment-link QR codes: banks'
// apps write links by hand, so a malformed escape is kept as written rather
// than rejected.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vel::phases {

// "a=1&b=x%20y" -> {"a": "1", "b": "x y"}. Keys are trimmed and lower-cased
// (not unescaped); values are unescaped. A part without "=" after at least
// one character is skipped; a later duplicate key wins.
std::map<std::string, std::string> parseURLQuerySimple(std::string_view query);

// Decodes "%XX" (two hexadecimal digits) to its byte and "+" to a space; a
// "%" without two hexadecimal digits after it stays. Works on bytes, so
// percent-encoded UTF-8 comes back as UTF-8.
std::string simpleURLUnescape(std::string_view text);

}  // namespace vel::phases
