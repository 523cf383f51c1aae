/*
 * Completes the connection settings once, builds or adopts an HTTP client, and uses both to fetch
 * OAuth tokens. NewTransport first settles the base URL and whether it names the configured
 * gateway, since that decides which credentials may be filled from the deployment settings. The
 * finished settings and client then move into the Transport, where FetchOAuthToken reads them
 * without changing them and hands the token back to the caller.
 */
#include "transport/transport.h"

#include <cstdarg>
#include <cstdio>

#include "support/encoding.h"
#include "support/goformat.h"
#include "support/settings.h"
#include "support/strings.h"
#include "support/urlencode.h"
#include "transport/mtls_environment.h"
#include "transport/peer_url.h"

namespace vel::bank {

namespace {

constexpr size_t kTokenBodyLimit = 1024 * 1024;
// Applies only to a client built here; a client supplied in Config is used as it is.
constexpr auto kRequestTimeout = std::chrono::seconds(30);
constexpr const char* kDefaultScope = "bab_accounts bab_transfers";

bool isBlank(const std::string& s) { return support::TrimSpace(s).empty(); }

void defaultFromSetting(std::string& field, const char* key) {
  if (isBlank(field)) field = support::GetSetting(key);
}

// A supplied client wins, and TLSConfig then has no effect. Otherwise TLSConfig takes precedence
// over the environment.
std::shared_ptr<const HttpClient> buildClient(const Config& cfg) {
  if (cfg.HTTPClient) return cfg.HTTPClient;
  HttpClientOptions options;
  options.Timeout = kRequestTimeout;
  if (cfg.TLSConfig) {
    options.TLS = *cfg.TLSConfig;
  } else if (auto mtls = LoadTLSSettingsFromEnvironment()) {
    options.TLS = *mtls;
  }
  return std::make_shared<const HttpClient>(std::move(options));
}

}  // namespace

Transport NewTransport(Config cfg) {
  namespace setting = support::setting;
  defaultFromSetting(cfg.BaseURL, setting::kBankSandboxBaseURL);
  cfg.BaseURL = std::string(support::TrimRight(support::TrimSpace(cfg.BaseURL), "/"));
  // The configured credentials belong to the configured gateway: a gateway
  // named by the caller gets the caller's own credentials or none.
  const bool configured_gateway = SamePeer(cfg.BaseURL, support::GetSetting(setting::kBankSandboxBaseURL));
  if (isBlank(cfg.SOAPPath)) cfg.SOAPPath = "/dbi/dbiService";
  // Must run before the configured client ID is considered, so that an API key given by the caller
  // takes precedence over it.
  if (isBlank(cfg.ClientID) && !isBlank(cfg.APIKey)) cfg.ClientID = std::string(support::TrimSpace(cfg.APIKey));
  if (configured_gateway) defaultFromSetting(cfg.ClientID, setting::kOAuthClientID);
  if (isBlank(cfg.APIKey)) cfg.APIKey = cfg.ClientID;
  if (configured_gateway) {
    defaultFromSetting(cfg.ClientSecret, setting::kOAuthClientSecret);
    defaultFromSetting(cfg.Username, setting::kWSSEUsername);
    defaultFromSetting(cfg.Password, setting::kWSSEPassword);
    defaultFromSetting(cfg.Nonce, setting::kWSSENonce);
  }
  // Needs its own statement before cfg is moved away: C++ does not fix the order in which function
  // arguments are evaluated.
  auto client = buildClient(cfg);
  return Transport(std::move(cfg), std::move(client));
}

void Transport::logf(const char* format, ...) const {
  if (!cfg_.Logf) return;
  va_list args;
  va_start(args, format);
  // Measuring the length uses up a va_list, so the first pass runs on a copy. For "HTTP %d" and
  // 200 it returns 8; the second pass then gets 9 bytes, to include the terminating zero.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
  va_end(args);
  cfg_.Logf(line);
}

Result<OAuthTokenResponse> Transport::FetchOAuthToken(const Context& ctx, const std::string& scope) const {
  const std::string used_scope = scope.empty() ? kDefaultScope : scope;
  const std::string form = support::EncodeQuery({{"grant_type", "client_credentials"}, {"scope", used_scope}});
  const std::string url = cfg_.BaseURL + "/oauth/token";

  auto built = NewHttpRequest("POST", url, form);
  if (!built.ok()) return WrapError("OAuth2 request failed", built.error());
  HttpRequest req = std::move(*built);
  req.SetHeader("Content-Type", "application/x-www-form-urlencoded");
  // Without any client credentials there is nothing to present.
  if (!cfg_.ClientID.empty() || !cfg_.ClientSecret.empty()) {
    // An ID of "a" and a secret of "b" are sent as "Basic YTpi". Either one alone is enough for
    // the header to be sent.
    req.SetHeader("Authorization", "Basic " + support::Base64StdEncode(cfg_.ClientID + ":" + cfg_.ClientSecret));
  }
  if (!cfg_.APIKey.empty()) req.SetHeader("apikey", cfg_.APIKey);

  logf("[TBC OAuth2 ->] POST %s (scope=%s)", RedactURL(url).c_str(), used_scope.c_str());
  auto sent = client_->Do(ctx, req, kTokenBodyLimit);
  if (!sent.ok()) return WrapError("OAuth2 request failed", sent.error());
  const HttpResponse& res = *sent;
  // Tested before the status and returned without the "OAuth2 request failed" prefix that a failed
  // send gets.
  if (res.ReadError) return *res.ReadError;
  if (res.Status >= 400) {
    return Error{support::Sprintf("OAuth2 HTTP %d: ", res.Status) + std::string(support::TrimSpace(res.Body))};
  }

  OAuthTokenResponse token;
  if (Status st = json::Unmarshal(res.Body, token); !st.ok()) return WrapError("decode OAuth2 token", st.error());
  logf("[TBC OAuth2 <-] HTTP %d token acquired (expires_in=%llds)", res.Status,
       static_cast<long long>(token.ExpiresIn));
  return token;
}

}  // namespace vel::bank
