/*
 * Settles which officer-side service a request reaches, whether its host may be called and which
 * key goes along, then makes the HTTP calls and judges the answers. The functions share no state,
 * so the order is the routes' to keep: officerCoreURL, checkOfficerHost, then, when officerKeyFor
 * yields a key, proveOfficerHoldsKey before callOfficer carries that key. Afterwards
 * unexpectedOfficerStatus sorts the status, and receiptProblem judges a 2xx answer together with
 * the node officerObject made from the same body.
 */
#include "server/officer_peer.h"

#include "support/goformat.h"
#include "support/key_proof.h"
#include "support/settings.h"
#include "support/strings.h"
#include "transport/peer_url.h"

namespace vel::app {

namespace {

// Serves both as the default URL and as the one peer that may be given the configured key, so
// changing it moves both.
constexpr const char* kOwnOfficerURL = "http://127.0.0.1:8080";
// The error text in receiptProblem spells this limit out as 2 MiB; change the two together.
constexpr size_t kOfficerBodyLimit = 2 * 1024 * 1024;
// Spent before the real call and on top of its timeout: a dispatch with its 30 s can take up to 35
// s.
constexpr auto kProofTimeout = std::chrono::seconds(5);

bool allowedBySetting(const std::string& host) {
  // Brackets are dropped on both sides, so an entry "[::1]" and a host "::1" match. The whole name
  // is compared, without regard to case; a port plays no part.
  const std::string bare(support::Trim(host, "[]"));
  for (const std::string& entry : support::Split(support::GetSetting(support::setting::kOfficerAllowedHosts), ",")) {
    const std::string_view name = support::Trim(support::TrimSpace(entry), "[]");
    // Empty entries, as in "a,,b" or an unset setting, are skipped so that they cannot match an
    // empty host.
    if (!name.empty() && support::EqualFold(name, bare)) return true;
  }
  return false;
}

// "127.0.0.1:8080" of the URL, for telling the user which program answered.
std::string hostAndPort(const std::string& core_url) {
  auto peer = bank::ParsePeerURL(core_url);
  if (!peer.ok()) return core_url;
  return peer->Host + ":" + std::to_string(peer->Port);
}

// Missing, non-string and blank members all come back as "", so a numeric "ID" counts as no
// reference. Callers check that the node is an object first.
std::string textMember(const json::Node& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? std::string(support::TrimSpace(it->get<std::string>())) : "";
}

// The payment reference a receipt names: "ID" or "id", or those of its
// "payment" member.
std::string receiptReference(const json::Node& receipt) {
  // The receipt's own members win over those of its payment: {"payment": {"id": "P7"}} yields "P7"
  // only because the outer object names no reference.
  for (const json::Node* node : {&receipt, receipt.contains("payment") ? &receipt["payment"] : nullptr}) {
    if (node == nullptr || !node->is_object()) continue;
    for (const char* name : {"ID", "id"}) {
      if (std::string ref = textMember(*node, name); !ref.empty()) return ref;
    }
  }
  return "";
}

}  // namespace

std::string officerCoreURL(const std::string& requested) {
  std::string url(support::TrimRight(support::TrimSpace(requested), "/"));
  // Routes append paths such as "/api/messages" directly, hence no trailing slash; a request of
  // just "/" also ends up at the default.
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
  // Any other peer, even one checkOfficerHost admits, gets only a key its request brought. With ""
  // the routes skip the proof and send no key header.
  return bank::SamePeer(core_url, kOwnOfficerURL) ? support::GetSetting(support::setting::kOfficerAPIKey) : "";
}

std::optional<std::string> unexpectedOfficerStatus(int status) {
  // For example 204, 404 and 503 pass, while 302 and 600 yield the error.
  if (status < 300 || (status >= 400 && status <= 599)) return std::nullopt;
  return support::Sprintf("Daduruz Uruv answered with unexpected status %d", status);
}

Result<bank::HttpResponse> callOfficer(const bank::HttpRequest& req, std::chrono::milliseconds timeout,
                                       bank::CallTrace* trace) {
  bank::HttpClientOptions options;
  options.Timeout = timeout;
  options.FollowRedirects = false;
  return bank::HttpClient(options).Do(bank::Context::Background(), req, kOfficerBodyLimit, trace);
}

std::optional<OfficerDoubt> proveOfficerHoldsKey(const std::string& core_url, const std::string& key) {
  const std::string nonce = support::NewKeyProofNonce();
  auto built = bank::NewHttpRequest("POST", core_url + "/api/key-proof",
                                    json::Marshal(json::Object().Set("nonce", nonce)));
  if (!built.ok()) return OfficerDoubt{false, built.message()};
  built->SetHeader("Content-Type", "application/json");
  bank::CallTrace trace;
  auto answer = callOfficer(*built, kProofTimeout, &trace);
  if (!answer.ok()) {
    // Only a failure before anything was sent counts as unreachable; a timeout after sending means
    // that something is listening but did not prove itself.
    if (!trace.RequestSent) return OfficerDoubt{true, answer.message()};
    return OfficerDoubt{false, "the service on " + hostAndPort(core_url) +
                                   " did not prove it holds the officer key: " + answer.message()};
  }
  const json::Node body = officerObject(answer->Body);
  const std::string proof = body.is_object() ? textMember(body, "proof") : "";
  // The expected proof is computed here from the same key and nonce, so a proof made for an
  // earlier nonce does not match.
  if (answer->Status == 200 && !proof.empty() && support::SameKeyProof(proof, support::KeyProof(key, nonce))) {
    return std::nullopt;
  }
  std::string why = answer->Status != 200 ? support::Sprintf("it answered status %d", answer->Status)
                    : proof.empty()        ? std::string("its answer holds no proof")
                                           : std::string("its proof does not match the configured officer key");
  return OfficerDoubt{false, "the service on " + hostAndPort(core_url) +
                                 " is not the officer-side service (" + why + "); the officer key was not sent"};
}

json::Node officerObject(const std::string& body) {
  auto doc = json::Parse(body);
  if (!doc.ok() || !doc->is_object()) return nullptr;
  return std::move(*doc);
}

std::optional<std::string> receiptProblem(const bank::HttpResponse& answer, const json::Node& receipt) {
  // A cut or broken body is reported before its shape is judged, since it would usually fail to
  // parse and hide the real cause.
  if (answer.Truncated) return std::string("its answer was longer than 2 MiB and was cut");
  if (answer.ReadError) return "its answer broke off: " + answer.ReadError->message;
  if (!receipt.is_object()) return std::string("its answer is not a JSON receipt");
  // Only a boolean false is a refusal; a receipt with no "ok" goes on to the reference check.
  if (auto ok = receipt.find("ok"); ok != receipt.end() && ok->is_boolean() && !ok->get<bool>()) {
    const std::string error = textMember(receipt, "error");
    return "its answer says \"ok\": false" + (error.empty() ? std::string() : ": " + error);
  }
  if (receiptReference(receipt).empty()) return std::string("its receipt names no payment reference");
  return std::nullopt;
}

}  // namespace vel::app
