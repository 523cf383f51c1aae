/*
 * Builds the key entries that the vault signs with, taking secrets and hosts from the settings and
 * the rest from constants. Each value is read through one trimming helper; hosts then become the
 * displayed address list and endpoint, and the secret decides whether an entry can be active.
 * Nothing is cached here, so each call reflects the settings it is given.
 */
#include "m2m/key_entries.h"

#include "support/strings.h"

namespace vel::m2m {
namespace {

constexpr const char* kShippedAt = "2026-10-15T09:00:00Z";
constexpr const char* kLoopbackRange = "127.0.0.1/32";
constexpr const char* kEightBullets = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";

// Trimming makes a value of blanks count as not configured and keeps a stray line end out of an
// HMAC key.
std::string setting(const support::Settings& s, const char* key) {
  return std::string(support::TrimSpace(s.Get(key)));
}

// The host of an absolute URL: scheme, user information, port and path
// removed ("https://api.example:8443/x" -> "api.example").
std::string urlHost(std::string_view url) {
  size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  // The path is cut first so that an '@' or ':' in it is not taken for user information or a port.
  url = url.substr(0, url.find_first_of("/?#"));
  // User information goes before the port, because "user:pw@host:8443" has a colon in both.
  size_t at = url.rfind('@');
  if (at != std::string_view::npos) url.remove_prefix(at + 1);
  // "[::1]:8443" gives "[::1]". Without a closing bracket, npos + 1 wraps to 0 and the host is
  // empty.
  if (!url.empty() && url.front() == '[') return std::string(url.substr(0, url.find(']') + 1));  // IPv6 literal
  return std::string(url.substr(0, url.find(':')));
}

std::string allowedWith(const std::string& host) {
  return host.empty() ? kLoopbackRange : std::string(kLoopbackRange) + ", " + host;
}

// The bank's DBI service endpoint under its sandbox base URL; empty when the
// base URL is not configured.
std::string dbiServiceEndpoint(const support::Settings& s) {
  // Trailing slashes are dropped so that the joined path has exactly one.
  std::string base(support::TrimRight(setting(s, support::setting::kBankSandboxBaseURL), "/"));
  return base.empty() ? "" : base + "/dbi/dbiService";
}

IPKeyEntry entry(std::string key_id, std::string peer, std::string role, std::string bic, std::string allowed,
                 std::string target, std::string mask, bool shipped_active, std::string secret) {
  IPKeyEntry e;
  e.KeyID = std::move(key_id);
  e.PeerName = std::move(peer);
  e.PeerRole = std::move(role);
  e.BankBIC = std::move(bic);
  e.AllowedIP = std::move(allowed);
  e.TargetEndpoint = std::move(target);
  // The number of bullets is fixed, so the mask does not reveal the secret's length.
  e.SecretMask = std::move(mask) + kEightBullets;
  e.Active = shipped_active && !secret.empty();
  e.CreatedAt = kShippedAt;
  // Moved only now, because Active above still needs to see whether the secret is empty.
  e.secretRaw = std::move(secret);
  return e;
}

}  // namespace

std::vector<IPKeyEntry> ShippedKeyEntries(const support::Settings& s) {
  namespace key = support::setting;
  std::string bank_host = urlHost(setting(s, key::kBankSandboxBaseURL));
  std::string bog_host = setting(s, key::kBOGProductionHost);
  std::string bog_target =
      bog_host.empty() ? "" : "https://" + bog_host + "/bonline/v2/payments/pain.001-sepa-credit-transfers";
  // The third entry is passed false, so it stays inactive even when its secret is configured.
  return {
      entry(kKeyIDTBCGateway, "JSC TBC Bank Corporate API Gateway (DBI SOAP & BIS v1 REST)", "BANK_GATEWAY",
            "TBCBGE22", allowedWith(bank_host), dbiServiceEndpoint(s), "TBC-M2M-", true,
            setting(s, key::kVaultSecretTBCGateway)),
      entry("M2M-ERP-1C-BDO-02", "1C:Enterprise 8.3 & Balance (BDO Vovizaz) Local M2M Bridge", "ERP_CONNECTOR",
            "TBCBGE22", "127.0.0.1/32, 192.168.1.0/24", "http://127.0.0.1:8085/api/ge/1c-import", "ERP-M2M-", true,
            setting(s, key::kVaultSecretERPBridge)),
      entry("M2M-BOG-BONLINE-03", "JSC Bank of Vovizaz BOnline Corporate ISO 20022 Ingest (XS2A v2.3)",
            "BANK_GATEWAY", "BAGAGE22", allowedWith(bog_host), bog_target, "BOG-M2M-", false,
            setting(s, key::kVaultSecretBOGGateway)),
  };
}

IPKeyEntry DefaultKeyEntry(const support::Settings& s) {
  IPKeyEntry e;
  e.KeyID = kKeyIDLocalDefault;
  e.PeerName = "Local Vovizazn M2M Node";
  e.TargetEndpoint = dbiServiceEndpoint(s);
  e.secretRaw = setting(s, support::setting::kVaultSecretDefault);
  return e;
}

}  // namespace vel::m2m
