#include "resources/resources.h"
#include "transport/system_roots.h"

namespace vel::bank {

// The Windows build's libcurl has no bundle compiled in, and OpenSSL's own
// folder holds nothing on a workstation: the roots come from the Windows
// certificate store (the machine's and the user's "ROOT", the ones the
// workstation's administrators manage) and from the bundle shipped in the
// program. The store alone is not enough on a fresh machine: Windows adds a
// root to it only when its own verification first meets it, which OpenSSL's
// never does.
void TrustSystemRoots(CURL* h) {
  curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
  const std::string_view bundle = resources::CABundle();
  curl_blob blob{const_cast<char*>(bundle.data()), bundle.size(), CURL_BLOB_NOCOPY};
  curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
}

}  // namespace vel::bank
