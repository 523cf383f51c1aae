#include "server/officer_peer.h"

#include "support/goformat.h"
#include "support/settings.h"
#include "support/strings.h"
#include "transport/peer_url.h"

namespace vel::app {

namespace {

constexpr const char* kOwnOfficerURL = "http://127.0.0.1:8080";

bool allowedBySetting(const std::string& host) {
  const std::string bare(support::Trim(host, "[]"));
  for (const std::string& entry : support::Split(support::GetSetting(support::setting::kOfficerAllowedHosts), ",")) {
    const std::string_view name = support::Trim(support::TrimSpace(entry), "[]");
    if (!name.empty() && support::EqualFold(name, bare)) return true;
  }
  return false;
}

}  // namespace

std::string officerCoreURL(const std::string& requested) {
  std::string url(support::TrimRight(support::TrimSpace(requested), "/"));
  return url.empty() ? kOwnOfficerURL : url;
}

Status checkOfficerHost(const std::string& core_url) {
  auto peer = bank::ParsePeerURL(core_url);
  if (!peer.ok() || bank::IsLoopbackHost(peer->Host) || allowedBySetting(peer->Host)) return Status();
  return Error{"officer URL host " + support::Quote(peer->Host) + " is neither loopback nor listed in " +
               support::setting::kOfficerAllowedHosts};
}

std::string officerKeyFor(const std::string& core_url, const std::string& requested) {
  std::string key(support::TrimSpace(requested));
  if (!key.empty()) return key;
  return bank::SamePeer(core_url, kOwnOfficerURL) ? support::GetSetting(support::setting::kOfficerAPIKey) : "";
}

std::optional<std::string> unexpectedOfficerStatus(int status) {
  if (status < 300 || (status >= 400 && status <= 599)) return std::nullopt;
  return support::Sprintf("Daduruz Uruv answered with unexpected status %d", status);
}

}  // namespace vel::app
