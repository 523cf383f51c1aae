// The bank transport: the connection settings for the bank's API gateway,
// the HTTP client built from them, the OAuth 2.0 client-credentials token
// call and the BIS v1 REST operations. A transport keeps no state between
// calls beyond its settings: the access token is handed back to the caller
// and passed into each REST call. Immutable after construction and safe for
// concurrent calls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/account.h"
#include "support/json.h"
#include "support/result.h"
#include "transport/bis_records.h"
#include "transport/context.h"
#include "transport/http_client.h"

namespace vel::bank {

// Receives each log line of the transport, already formatted. Log lines
// never carry a secret (client secret, WS-Security password).
using LogFunc = std::function<void(const std::string& line)>;

// Connection settings. Blank fields (empty after trimming) are completed by
// NewTransport from the deployment settings; the configured credentials only
// when the base URL is the configured sandbox gateway's.
struct Config {
  std::string BaseURL;   // gateway base address, stored trimmed without trailing "/"
  std::string SOAPPath;  // DBI SOAP service path, "/dbi/dbiService" by default
  std::string APIKey;    // "apikey" request header; the client ID by default
  std::string Username;  // WS-Security credentials, for the SOAP documents
  std::string Password;
  std::string Nonce;
  std::string ClientID;  // OAuth client credentials
  std::string ClientSecret;
  // Used unchanged when given; otherwise the transport builds its own client.
  std::shared_ptr<const HttpClient> HTTPClient;
  // TLS settings of the built client; the environment's mutual TLS settings
  // (VEL_MTLS_*) or plain TLS 1.2 when absent.
  std::optional<TLSSettings> TLSConfig;
  LogFunc Logf;
};

struct OAuthTokenResponse {
  std::string AccessToken;
  std::string TokenType;
  int64_t ExpiresIn = 0;  // seconds
  std::string Scope;
  json::Node IssuedAt;  // any JSON value; null when absent
};
VEL_JSON_RECORD(OAuthTokenResponse, VEL_FIELD("access_token", AccessToken), VEL_FIELD("token_type", TokenType),
                VEL_FIELD("expires_in", ExpiresIn), VEL_FIELD("scope", Scope),
                VEL_FIELD_OMIT("issued_at", IssuedAt))

// The answer of the transfer status call: a JSON object, member by member.
using TransferStatusREST = std::map<std::string, json::Node>;

class Transport {
 public:
  // The completed settings.
  const Config& Settings() const { return cfg_; }
  const std::shared_ptr<const HttpClient>& Client() const { return client_; }

  // Client-credentials token for `scope` ("bab_accounts bab_transfers" when
  // empty). Errors: "OAuth2 request failed: <cause>", "OAuth2 HTTP <status>:
  // <body>", "decode OAuth2 token: <cause>", or a body read failure.
  Result<OAuthTokenResponse> FetchOAuthToken(const Context& ctx, const std::string& scope) const;

  // BIS v1 REST operations. Each sends the bearer token, fails with
  // "REST <operation> HTTP <status>: <body>" on a status of 400 or more, and
  // otherwise decodes the answer.
  Result<BISMovementsResponseREST> GetAccountMovementsREST(const Context& ctx, const std::string& token,
                                                           domain::MovementFilter filter) const;
  Result<domain::AccountBalance> GetAccountBalanceREST(const Context& ctx, const std::string& token,
                                                       const std::string& account,
                                                       const std::string& currency) const;
  Result<domain::AccountStatement> GetAccountStatementREST(const Context& ctx, const std::string& token,
                                                           const std::string& account, const std::string& currency,
                                                           const std::string& period_from,
                                                           const std::string& period_to) const;
  // Imports the orders as one signed request (detached JWS with the client
  // ID as key identifier). Any status below 400 is success: the answer is
  // decoded as far as it goes and StatusCode is set to the HTTP status (207
  // Multi-Status when some orders failed).
  Result<BISSingleTransferResponseREST> ImportSingleTransfersREST(
      const Context& ctx, const std::string& token, const std::vector<BISSingleTransferOrderREST>& orders) const;
  Result<TransferStatusREST> GetSingleTransferStatusREST(const Context& ctx, const std::string& token,
                                                         const std::string& transfer_id) const;

  // Passes a formatted line to Logf when one is configured.
  void logf(const char* format, ...) const __attribute__((format(printf, 2, 3)));

 private:
  friend Transport NewTransport(Config cfg);
  Transport(Config cfg, std::shared_ptr<const HttpClient> client) : cfg_(std::move(cfg)), client_(std::move(client)) {}

  // The headers every REST request carries: bearer token, Accept, apikey.
  void setRESTHeaders(HttpRequest& req, const std::string& token) const;
  // Sends a REST request and reads at most `limit` bytes; a status of 400 or
  // more becomes "<prefix> <status>: <body>".
  Result<HttpResponse> sendREST(const Context& ctx, const HttpRequest& req, size_t limit,
                                const char* error_prefix) const;
  // setRESTHeaders and sendREST for a read; the answer body.
  Result<std::string> callREST(const Context& ctx, HttpRequest req, const std::string& token, size_t limit,
                               const char* error_prefix) const;

  Config cfg_;
  std::shared_ptr<const HttpClient> client_;
};

// Completes the settings (in this order: base URL, SOAP path, client ID from
// the API key, client ID default, API key from the client ID, then the
// remaining credentials) and builds the HTTP client. The configured client
// ID, client secret and WS-Security values fill blanks only when the base URL
// names the configured sandbox gateway (same scheme, host, port and path);
// any other gateway keeps exactly the credentials the caller gave. Never
// fails.
Transport NewTransport(Config cfg);

}  // namespace vel::bank
