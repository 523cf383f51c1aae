// POST /api/key-proof {"nonce": "<hex>"}: the service shows that it holds
// the terminal's submission key (officer.api_key) by answering
// {"ok": true, "proof": HMAC of the nonce under that key}. The terminal asks
// before it sends the key itself, so a program that merely listens on the
// service's port never receives the key. Needs no key; reveals nothing of it.
#pragma once

#include "server/http.h"

namespace vel::officer {

inline constexpr const char* kKeyProofPath = "/api/key-proof";

void HandleKeyProof(const app::ApiRequest& req, app::ApiResponse& res);

}  // namespace vel::officer
