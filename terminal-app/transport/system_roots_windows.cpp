#include "transport/system_roots.h"

namespace vel::bank {

// The Windows build's libcurl has no bundle compiled in, and OpenSSL's own
// folder holds nothing on a workstation: the roots come from the Windows
// certificate store (the machine's and the user's "ROOT"), the ones the
// workstation's administrators manage.
void TrustSystemRoots(CURL* h) { curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA)); }

}  // namespace vel::bank
