// The roots a connection trusts when the settings give none of their own.
#pragma once

#include <curl/curl.h>

namespace vel::bank {

// Makes the handle trust the certificate authorities the system trusts.
void TrustSystemRoots(CURL* h);

}  // namespace vel::bank
