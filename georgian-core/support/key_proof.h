// How a service proves it holds a shared key without the key crossing the
// wire: the caller sends a fresh random nonce, the service answers an HMAC of
// it under the key, and the caller compares that with its own. The fixed
// label keeps the answer from being of use as any other MAC under that key.
#pragma once

#include <string>
#include <string_view>

namespace vel::support {

// A fresh nonce for one proof: 32 hexadecimal digits of system randomness.
std::string NewKeyProofNonce();

// The proof for a nonce under a key, as 64 lower-case hexadecimal digits.
std::string KeyProof(std::string_view key, std::string_view nonce);

// A nonce as callers send it: 16 to 128 hexadecimal digits.
bool IsKeyProofNonce(std::string_view nonce);

// The two proofs are equal, compared in constant time.
bool SameKeyProof(std::string_view a, std::string_view b);

}  // namespace vel::support
