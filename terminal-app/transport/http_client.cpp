/*
 * Runs one HTTP exchange per call on a fresh libcurl handle and turns the outcome into a response
 * or an error text. Do sets up the handle, then libcurl calls back into onHeader, onBody and
 * onProgress on the same thread while the transfer runs. Those callbacks share state with Do
 * through structs on its stack: the body collected so far, whether the final headers were seen,
 * and the caller's context. Once the transfer ends, Do reads that state to tell a complete answer,
 * a deliberately cut one, one that broke off and no answer apart.
 */
#include "transport/http_client.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "support/goformat.h"
#include "support/header_list.h"
#include "support/environment.h"
#include "support/strings.h"
#include "transport/system_roots.h"

namespace vel::bank {

namespace {

// libcurl wants one global set-up before the first handle; the function-local
// static makes it happen exactly once even when the first calls race.
void ensureCurlReady() {
  static const bool ready = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)ready;
}

// Do leaves through several returns; owning the handle this way frees it on each of them.
struct CurlDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// The body never grows past limit, which keeps the subtraction in onBody from wrapping around.
// limit_reached lets Do tell its own cut from a real write failure.
struct BodySink {
  std::string* body;
  size_t limit;
  bool limit_reached = false;
};

// Returning fewer bytes than were offered makes libcurl stop with CURLE_WRITE_ERROR. With a limit
// of 10 and 8 bytes held, a chunk of 5 adds 2 and returns 0; a chunk of 2 fits exactly and does
// not count as cut.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  size_t len = size * count;
  size_t room = sink->limit - sink->body->size();
  if (len > room) {
    // Keep what fits and stop the transfer: the rest is never read.
    sink->body->append(data, room);
    sink->limit_reached = true;
    return 0;
  }
  sink->body->append(data, len);
  return len;
}

// Follows the header blocks of the exchange, so that a failure can be told
// apart: before the final answer's headers (no answer at all) or while its
// body was being read (an answer that broke off).
struct HeaderState {
  bool follows_redirects = true;
  int code = 0;
  bool location = false;
  bool final_answer = false;
};

// Gets one header line per call, for interim answers and followed redirects as well as the last
// one, so each status line resets the state. "HTTP/1.1 302 Found" gives code 302; with a Location
// that is followed, the blank line leaves final_answer false until a later block sets it.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* st = static_cast<HeaderState*>(user);
  size_t len = size * count;
  std::string_view line(data, len);
  if (support::HasPrefix(line, "HTTP/")) {
    size_t sp = line.find(' ');
    // The line is not null-terminated, so the three digits are copied into a string before atoi
    // reads them.
    st->code = sp == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(sp + 1, 3)).c_str());
    st->location = false;
    st->final_answer = false;
  } else if (line.size() >= 9 && support::EqualFold(line.substr(0, 9), "location:")) {
    st->location = true;
  } else if (support::TrimSpace(line).empty()) {
    // A redirect with a target that is followed is not the answer.
    st->final_answer = st->code >= 200 && !(st->follows_redirects && st->code / 100 == 3 && st->location);
  }
  return len;
}

// A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK, which Do reports as the
// context's Err().
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const Context*>(user)->Cancelled() ? 1 : 0;
}

// "Post", "Get": the method as it opens the error texts of a failed call.
std::string methodWord(const std::string& method) {
  // "POST" becomes "post", then "Post". The method must start with an ASCII letter, because the
  // first character is shifted without a check.
  std::string lower = support::ToLower(method);
  if (!lower.empty()) lower[0] = static_cast<char>(lower[0] - 'a' + 'A');
  return lower;
}

// Loopback peers are always reached directly, whatever proxy is configured;
// the list the user gave in no_proxy/NO_PROXY is kept.
std::string noProxyList() {
  // CURLOPT_NOPROXY overrides the environment's own list, so that list is read here and extended.
  // The lower-case name wins when both are set. A lone "*" is returned as it is, since libcurl
  // takes it as a wildcard only when it stands alone.
  std::string list;
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    list = support::EnvironmentText(name);
    if (!list.empty()) break;
  }
  if (list == "*") return list;
  if (!list.empty()) list += ",";
  return list + "localhost,127.0.0.1,::1";
}

// CURL_BLOB_COPY makes libcurl keep its own copy, so the text need not outlive the call and is not
// modified despite the cast.
void setBlob(CURL* h, CURLoption option, const std::string& pem) {
  curl_blob blob{const_cast<char*>(pem.data()), pem.size(), CURL_BLOB_COPY};
  curl_easy_setopt(h, option, &blob);
}

void applyTLS(CURL* h, const TLSSettings& tls) {
  curl_easy_setopt(h, CURLOPT_SSLVERSION,
                   tls.MinVersion == TLSVersion::TLS13 ? CURL_SSLVERSION_TLSv1_3 : CURL_SSLVERSION_TLSv1_2);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name, on top of the chain check above.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!tls.ClientCertPEM.empty() && !tls.ClientKeyPEM.empty()) {
    setBlob(h, CURLOPT_SSLCERT_BLOB, tls.ClientCertPEM);
    curl_easy_setopt(h, CURLOPT_SSLCERTTYPE, "PEM");
    setBlob(h, CURLOPT_SSLKEY_BLOB, tls.ClientKeyPEM);
    curl_easy_setopt(h, CURLOPT_SSLKEYTYPE, "PEM");
  }
  if (!tls.RootCAsPEM.empty()) {
    // These roots replace the system store entirely.
    setBlob(h, CURLOPT_CAINFO_BLOB, tls.RootCAsPEM);
    // A CA directory is a separate source of roots and would otherwise still add to the ones given
    // here.
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  } else {
    TrustSystemRoots(h);
  }
}

}  // namespace

void HttpRequest::SetHeader(const std::string& name, const std::string& value) {
  support::SetHeader(Headers, name, value);
}

std::string HttpRequest::Header(const std::string& name) const { return support::GetHeader(Headers, name); }

Result<HttpRequest> NewHttpRequest(std::string method, std::string url, std::string body) {
  ensureCurlReady();
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  // The flag lets schemes libcurl does not support through the parser; Do later restricts the
  // transfer and its redirects to http and https. The parse is only a check: the request keeps the
  // URL text as given.
  CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) return Error{"parse " + support::Quote(RedactURL(url)) + ": " + curl_url_strerror(rc)};
  HttpRequest req;
  req.Method = std::move(method);
  req.URL = std::move(url);
  req.Body = std::move(body);
  return req;
}

HttpClient::HttpClient(HttpClientOptions options) : options_(std::move(options)) { ensureCurlReady(); }

Result<HttpResponse> HttpClient::Do(const Context& ctx, const HttpRequest& req, size_t body_limit,
                                    CallTrace* trace) const {
  const std::string failure = methodWord(req.Method) + " " + support::Quote(RedactURL(req.URL)) + ": ";
  // Checked before anything is set up, so a call that is already cancelled opens no connection and
  // leaves the trace untouched.
  if (ctx.Cancelled()) return Error{failure + ctx.Err()};

  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) return Error{failure + "cannot create a connection handle"};
  CURL* h = handle.get();

  HttpResponse res;
  BodySink sink{&res.Body, body_limit};
  HeaderState head;
  head.follows_redirects = options_.FollowRedirects;
  char errbuf[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(h, CURLOPT_URL, req.URL.c_str());
  // Keeps libcurl from using signals for timeouts, which would not be safe with several threads
  // making calls.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, options_.FollowRedirects ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "vel-terminal/1.0");
  std::string no_proxy = noProxyList();
  curl_easy_setopt(h, CURLOPT_NOPROXY, no_proxy.c_str());
  if (options_.Timeout.count() > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.Timeout.count()));
  applyTLS(h, options_.TLS);

  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &head);
  // Progress callbacks are off by default; without this line onProgress would not run and
  // cancellation would go unnoticed during a transfer.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &ctx);

  if (req.Method == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else {
    if (req.Method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, req.Method.c_str());
    // Setting POSTFIELDS is what makes the request a POST, so it is done even for an empty body.
    // Other methods get it only when they have a body, and a GET sends none. libcurl keeps just
    // the pointer, so req must live until the transfer ends.
    if (req.Method == "POST" || !req.Body.empty()) {
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, req.Body.data());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.Body.size()));
    }
  }

  curl_slist* raw = nullptr;
  for (const auto& [name, value] : req.Headers) {
    // "Name;" is libcurl's way of sending a header with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    raw = curl_slist_append(raw, line.c_str());
  }
  // No "Expect: 100-continue" round trip, and no form content type that the
  // caller did not ask for.
  raw = curl_slist_append(raw, "Expect:");
  if (req.Header("Content-Type").empty()) raw = curl_slist_append(raw, "Content-Type:");
  std::unique_ptr<curl_slist, SlistDeleter> headers(raw);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

  CURLcode rc = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  res.Status = static_cast<int>(status);
  // Filled in before success or failure is decided, because a caller needs it most when no answer
  // came.
  if (trace != nullptr) {
    long request_bytes = 0;
    curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &request_bytes);
    trace->RequestSent = request_bytes > 0;
  }
  res.Truncated = sink.limit_reached;

  // A write error caused by the limit is still a success: the start of the body is returned with
  // Truncated set.
  if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && sink.limit_reached)) return res;

  std::string reason = rc == CURLE_ABORTED_BY_CALLBACK ? ctx.Err()
                       : errbuf[0] != '\0'             ? std::string(errbuf)
                                                       : std::string(curl_easy_strerror(rc));
  // Once the final headers are in, a failure still returns the response, with its status, the
  // partial body and ReadError, so callers must check ReadError. A timeout before those headers,
  // or one redirect too many, is an error instead.
  if (head.final_answer) {
    res.ReadError = Error{reason};
    return res;
  }
  return Error{failure + reason};
}

std::string RedactURL(const std::string& url) {
  size_t scheme_end = url.find("://");
  if (scheme_end == std::string::npos) return url;
  size_t authority = scheme_end + 3;
  size_t authority_end = url.find_first_of("/?#", authority);
  if (authority_end == std::string::npos) authority_end = url.size();
  // The last '@' of the authority ends the user information, so "user:p@ss@host" becomes
  // "user:xxxxx@host". In "user@host:8080" the first colon comes after the '@', there is no
  // password, and the text is returned unchanged.
  size_t at = url.rfind('@', authority_end);
  if (at == std::string::npos || at < authority) return url;
  size_t colon = url.find(':', authority);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon + 1) + "xxxxx" + url.substr(at);
}

}  // namespace vel::bank
