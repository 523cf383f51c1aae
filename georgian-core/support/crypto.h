// Message digests and MACs over OpenSSL: SHA-256 and HMAC-SHA-256, raw or as
// lower-case hexadecimal. RSA signing lives with the key that signs
// (m2m/signing_key.h).
#pragma once

#include <string>
#include <string_view>

namespace vel::support {

// The 32-byte SHA-256 digest of data.
std::string SHA256(std::string_view data);
// SHA-256 of data as 64 lower-case hexadecimal digits.
std::string SHA256Hex(std::string_view data);
// HMAC-SHA-256 of data keyed with key, as 64 lower-case hexadecimal digits.
std::string HMACSHA256Hex(std::string_view key, std::string_view data);
// `bytes` bytes from the system's cryptographic random source, as 2 * bytes
// upper-case hexadecimal digits.
std::string RandomHexUpper(size_t bytes);

}  // namespace vel::support
