#include "transport/system_roots.h"

namespace vel::bank {

// libcurl as the system packages it already reads the system's bundle
// (/etc/ssl/certs on Debian).
void TrustSystemRoots(CURL*) {}

}  // namespace vel::bank
