/*
 * Gives an outgoing request its ID, body digest and detached JWS, touching it only through
 * HTTPHeaderMap, which HTTPHeaders implements over a plain list.
 */
#include "m2m/http_signing.h"

#include "m2m/vault.h"
#include "support/goformat.h"
#include "support/timestamp.h"

namespace vel::m2m {

std::string HTTPHeaders::Get(std::string_view name) const { return support::GetHeader(items_, name); }

void HTTPHeaders::Set(std::string_view name, std::string value) { support::SetHeader(items_, name, std::move(value)); }

void SignHTTPRequestJWS(HTTPHeaderMap* request, std::string_view body, std::string_view kid) {
  if (request == nullptr) return;
  // One clock reading serves both the signing time and a generated request ID.
  support::Timestamp now = support::Timestamp::NowUTC();
  std::string signing_time = support::FormatRFC3339(now);
  std::string request_id = request->Get("X-Request-ID");
  if (request_id.empty()) {
    request_id = "VEL-REQ-" + support::Itoa(now.UnixNanos());
    request->Set("X-Request-ID", request_id);
  }
  std::string digest = ComputeRFC3230Digest(body);
  request->Set("Digest", digest);
  // The signature covers the digest, not the body itself, so the body must stay unchanged after
  // this call.
  std::string jws = GetVault().SignDetachedJWS(kid.empty() ? kKeyIDTBCGateway : kid, digest, request_id,
                                               signing_time);
  request->Set("x-jws-signature", std::move(jws));
}

}  // namespace vel::m2m
