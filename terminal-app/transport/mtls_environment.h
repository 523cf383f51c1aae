// Mutual TLS settings taken from the environment: VEL_MTLS_CERT_FILE and
// VEL_MTLS_KEY_FILE name the client certificate chain and its key (PEM),
// VEL_MTLS_CA_FILE optionally names the trusted roots (PEM).
#pragma once

#include <optional>

#include "transport/http_client.h"

namespace vel::bank {

// The client-certificate settings (TLS 1.2 floor), or nothing when either
// path is empty or the pair does not load (a certificate and the private key
// that matches it). The roots are used only when the CA file holds at least
// one certificate that parses; otherwise the system trust store stays.
// Problems are never reported: they only mean "no mutual TLS".
std::optional<TLSSettings> LoadTLSSettingsFromEnvironment();

}  // namespace vel::bank
