/*
 * Proves possession of the submission key by answering a caller's nonce with a value computed from
 * both. The nonce is checked before the key is looked up, so a malformed request gets 400 even
 * when no key is configured.
 */
#include "server/key_proof_route.h"

#include "support/key_proof.h"
#include "support/settings.h"
#include "support/strings.h"

namespace vel::officer {

namespace {

struct KeyProofRequest {
  std::string Nonce;
};
VEL_JSON_RECORD(KeyProofRequest, VEL_FIELD("nonce", Nonce))

}  // namespace

void HandleKeyProof(const app::ApiRequest& req, app::ApiResponse& res) {
  KeyProofRequest in;
  if (Status s = app::decodeBody(req, in); !s) {
    app::writeError(res, 400, s.message());
    return;
  }
  const std::string nonce(support::TrimSpace(in.Nonce));
  if (!support::IsKeyProofNonce(nonce)) {
    app::writeError(res, 400, "\"nonce\" must be 16 to 128 hexadecimal digits");
    return;
  }
  // Trimmed as in CheckOfficerKey, so that the proof and the key check rest on the same text.
  const std::string key(support::TrimSpace(support::GetSetting(support::setting::kOfficerAPIKey)));
  if (key.empty()) {
    app::writeError(res, 503, std::string("officer key not configured: set ") + support::setting::kOfficerAPIKey);
    return;
  }
  app::writeJSON(res, 200, json::Object().Set("ok", true).Set("proof", support::KeyProof(key, nonce)));
}

}  // namespace vel::officer
