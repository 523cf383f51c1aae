// Detached-JWS signing of outgoing HTTP requests. The core knows no HTTP
// library, so a request is seen only through its headers: the transport
// adapts its own request type to HTTPHeaderMap (or builds one HTTPHeaders).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/header_list.h"

namespace vel::m2m {

// The headers of an outgoing request. Names compare case-insensitively.
class HTTPHeaderMap {
 public:
  virtual ~HTTPHeaderMap() = default;
  // The value of the first header called name; "" when there is none.
  virtual std::string Get(std::string_view name) const = 0;
  // Replaces every header called name with one header of that value.
  virtual void Set(std::string_view name, std::string value) = 0;
};

// A plain header list in insertion order.
class HTTPHeaders : public HTTPHeaderMap {
 public:
  std::string Get(std::string_view name) const override;
  void Set(std::string_view name, std::string value) override;
  const support::HeaderList& Items() const { return items_; }

 private:
  support::HeaderList items_;
};

// Signs a request with the process vault's key: keeps (or sets "VEL-REQ-" +
// Unix nanoseconds as) "X-Request-ID", sets "Digest" to the RFC 3230 digest
// of body and "x-jws-signature" to the detached JWS over digest, request ID
// and signing time, with kid (F7J-AVB-VMMGVCT-76 when empty). The signing
// time travels only in the JWS header's "sigT". A null request is left alone.
void SignHTTPRequestJWS(HTTPHeaderMap* request, std::string_view body, std::string_view kid);

}  // namespace vel::m2m
