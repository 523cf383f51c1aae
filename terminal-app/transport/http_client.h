// The HTTP client of the terminal's outgoing calls (bank gateway, officer-side
// service), on libcurl. One client holds its settings and is safe to share
// between threads; every call uses its own connection handle.
//
// Every client refuses TLS below 1.2, verifies the server certificate, takes
// its proxy from the standard proxy variables (never proxying loopback
// addresses), follows up to 10 redirects over http and https (unless told
// not to), and can be cancelled through its Context.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/header_list.h"
#include "support/result.h"
#include "transport/context.h"

namespace vel::bank {

enum class TLSVersion { TLS12, TLS13 };

// TLS settings of a client: the protocol floor, an optional client
// certificate, and optional trusted roots.
struct TLSSettings {
  TLSVersion MinVersion = TLSVersion::TLS12;
  // PEM texts of the client certificate chain and its private key; both
  // empty when the client shows no certificate.
  std::string ClientCertPEM;
  std::string ClientKeyPEM;
  // PEM text of the only trusted roots; empty keeps the system trust store.
  std::string RootCAsPEM;
};

struct HttpRequest {
  std::string Method;
  std::string URL;
  support::HeaderList Headers;
  std::string Body;

  // Sets a header, replacing every earlier value of it (names compare
  // without regard to case).
  void SetHeader(const std::string& name, const std::string& value);
  // The first value of a header, "" when absent.
  std::string Header(const std::string& name) const;
};

// A request for an absolute http or https URL; a URL that does not parse
// is an error ("parse <url>: <reason>").
Result<HttpRequest> NewHttpRequest(std::string method, std::string url, std::string body = "");

struct HttpResponse {
  int Status = 0;
  // The answer body, cut at the limit the caller asked for.
  std::string Body;
  // Set when the body broke off while being read; Body holds what arrived.
  std::optional<Error> ReadError;
  // The body was longer than the caller's limit; Body holds its start.
  bool Truncated = false;
};

// How far a call got, for a caller that must tell "never reached the peer"
// from "the peer may have acted on it" when no answer came.
struct CallTrace {
  // Request bytes went out on a connection: the peer may have seen them.
  bool RequestSent = false;
};

struct HttpClientOptions {
  // Limit for the whole exchange (connection, redirects, body); zero for none.
  std::chrono::milliseconds Timeout{0};
  TLSSettings TLS;
  // When false, a redirect is the answer: its status and body come back.
  bool FollowRedirects = true;
};

class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options = {});

  // Sends the request and reads at most body_limit bytes of the answer body.
  // Fails when no answer arrives ("Post \"<url>\": <reason>"); a cancelled
  // context fails with its Err() ("context canceled", "context deadline
  // exceeded").
  // `trace`, when given, learns how far the call got, answered or not.
  Result<HttpResponse> Do(const Context& ctx, const HttpRequest& req, size_t body_limit,
                          CallTrace* trace = nullptr) const;

  const HttpClientOptions& Options() const { return options_; }

 private:
  HttpClientOptions options_;
};

// The URL with the password of any user information replaced by "xxxxx",
// for log lines and error texts.
std::string RedactURL(const std::string& url);

}  // namespace vel::bank
