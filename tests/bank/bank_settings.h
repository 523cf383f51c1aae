// Deployment settings for the bank tests: recognisable values, so a test can
// prove that a secret never shows up where it must not.
#pragma once

#include <string>

#include "support/settings.h"

namespace vel::testing {

inline constexpr char kCfgClientID[] = "CFGCLIENTID00000000000000000000A";
inline constexpr char kCfgClientSecret[] = "CFGSECRETq7Zx9Lm";
inline constexpr char kCfgUsername[] = "CFG-USER-001";
inline constexpr char kCfgPassword[] = "CFGPASSWORDw4Kp2";
inline constexpr char kCfgNonce[] = "482913";
inline constexpr char kCfgAppID[] = "0f3c9a52-7d1e-4b8a-9c2f-5e6d7a8b9c0d";

inline void InstallBankSettings(const std::string& sandbox_base_url) {
  namespace setting = support::setting;
  support::Settings s;
  s.Set(setting::kBankSandboxBaseURL, sandbox_base_url);
  s.Set(setting::kBankDBINamespace, "http://dbi.test.invalid/payment-orders");
  s.Set(setting::kOAuthClientID, kCfgClientID);
  s.Set(setting::kOAuthClientSecret, kCfgClientSecret);
  s.Set(setting::kWSSEUsername, kCfgUsername);
  s.Set(setting::kWSSEPassword, kCfgPassword);
  s.Set(setting::kWSSENonce, kCfgNonce);
  s.Set(setting::kBankSandboxAppID, kCfgAppID);
  support::InstallSettings(std::move(s));
}

}  // namespace vel::testing
