/*
 * Breaks URLs into a normal form so that two spellings of the same peer compare equal, using
 * libcurl's URL parser. SamePeer compares the parts ParsePeerURL produces, and IsLoopbackHost
 * expects a host in the form found there.
 */
#include "transport/peer_url.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

#include "support/strings.h"

namespace vel::bank {

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

struct CurlText {
  char* text = nullptr;
  ~CurlText() { curl_free(text); }
};

// Copies the text out before CurlText releases libcurl's buffer.
Result<std::string> part(CURLU* u, CURLUPart which, unsigned flags = 0) {
  CurlText out;
  CURLUcode rc = curl_url_get(u, which, &out.text, flags);
  if (rc != CURLUE_OK) return Error{curl_url_strerror(rc)};
  return std::string(out.text);
}

}  // namespace

Result<PeerURL> ParsePeerURL(std::string_view url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed) return Error{"out of memory"};
  const std::string text(url);
  if (CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0); rc != CURLUE_OK) {
    return Error{curl_url_strerror(rc)};
  }
  auto scheme = part(parsed.get(), CURLUPART_SCHEME);
  auto host = part(parsed.get(), CURLUPART_HOST);
  // Fills in the scheme's port when none is written, so an https URL without a port equals one
  // with 443.
  auto port = part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  auto path = part(parsed.get(), CURLUPART_PATH);
  for (const auto* got : {&scheme, &host, &port, &path}) {
    if (!got->ok()) return got->error();
  }
  PeerURL peer;
  peer.Scheme = support::ToLower(*scheme);
  if (peer.Scheme != "http" && peer.Scheme != "https") return Error{"not an http or https URL"};
  peer.Host = support::ToLower(*host);
  peer.Port = std::atoi(port->c_str());
  // "/api/" and "/api" both give "/api", and a bare "/" gives "".
  peer.Path = std::string(support::TrimRight(*path, "/"));
  return peer;
}

// User information, query and fragment are not compared. A URL that does not parse matches
// nothing, not even itself.
bool SamePeer(std::string_view a, std::string_view b) {
  auto pa = ParsePeerURL(a);
  auto pb = ParsePeerURL(b);
  return pa.ok() && pb.ok() && pa->Scheme == pb->Scheme && pa->Host == pb->Host && pa->Port == pb->Port &&
         pa->Path == pb->Path;
}

bool IsLoopbackHost(std::string_view host) {
  if (support::EqualFold(host, "localhost") || host == "[::1]") return true;
  // The parser writes every IPv4 form (decimal, hex, short) as a dotted quad.
  if (!support::HasPrefix(host, "127.")) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return dots == 3;
}

}  // namespace vel::bank
