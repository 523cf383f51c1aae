// Deployment settings: one settings file plus environment overrides. No value
// of a setting is built into the program; a setting that is not configured is
// the empty text. Values of secret settings are never printed or logged.
//
// The file is read from $VEL_SETTINGS_FILE, else from
// $XDG_CONFIG_HOME/vel-terminal/settings.conf (~/.config when XDG_CONFIG_HOME
// is unset). Lines are "key = value"; blank lines and lines starting with '#'
// are ignored. Every key may be overridden by an environment variable named
// VEL_ + the key upper-cased with '.' and '-' turned into '_'
// (bank.sandbox_base_url -> VEL_BANK_SANDBOX_BASE_URL).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace vel::support {

struct SettingSpec {
  const char* key;
  bool secret;
  const char* description;
};

// Every setting the terminal knows, in documentation order.
const std::vector<SettingSpec>& KnownSettings();

namespace setting {
inline constexpr const char* kBankSandboxBaseURL = "bank.sandbox_base_url";
inline constexpr const char* kBankDBINamespace = "bank.dbi_namespace";
inline constexpr const char* kBankSandboxAppID = "bank.sandbox_app_id";
inline constexpr const char* kOAuthClientID = "oauth.client_id";
inline constexpr const char* kOAuthClientSecret = "oauth.client_secret";
inline constexpr const char* kWSSEUsername = "wsse.username";
inline constexpr const char* kWSSEPassword = "wsse.password";
inline constexpr const char* kWSSENonce = "wsse.nonce";
inline constexpr const char* kOfficerAPIKey = "officer.api_key";
inline constexpr const char* kOfficerAllowedHosts = "officer.allowed_hosts";
inline constexpr const char* kOfficerTariff = "officer.tariff";
inline constexpr const char* kOfficerDatabaseURL = "officer.database_url";
inline constexpr const char* kOfficerOfficers = "officer.officers";
inline constexpr const char* kOfficerFourEyesMin = "officer.four_eyes_min";
inline constexpr const char* kOfficerCheckpointFile = "officer.checkpoint_file";
inline constexpr const char* kVaultSecretTBCGateway = "vault.secret.tbc_gateway";
inline constexpr const char* kVaultSecretERPBridge = "vault.secret.erp_bridge";
inline constexpr const char* kVaultSecretBOGGateway = "vault.secret.bog_gateway";
inline constexpr const char* kVaultSecretDefault = "vault.secret.default";
inline constexpr const char* kBOGProductionHost = "bog.production_host";
inline constexpr const char* kPayerName = "payer.name";
inline constexpr const char* kPayerTaxID = "payer.tax_id";
inline constexpr const char* kPayerIBAN = "payer.iban";
}  // namespace setting

// Environment variable that overrides a key.
std::string SettingEnvName(std::string_view key);

class Settings {
 public:
  // Value of a key ("" when not configured).
  std::string Get(std::string_view key) const;
  void Set(std::string_view key, std::string value);
  // Keys given in the file that the terminal does not know.
  const std::vector<std::string>& UnknownKeys() const { return unknown_; }

  // Reads "key = value" lines; an unreadable file is an error.
  static Result<Settings> FromFile(const std::string& path);
  // Applies VEL_* environment overrides for every known key.
  void ApplyEnvironment();

 private:
  std::map<std::string, std::string, std::less<>> values_;
  std::vector<std::string> unknown_;
};

// The settings file path: $VEL_SETTINGS_FILE or the default location.
std::string SettingsFilePath();

// Process-wide settings, loaded on first use from SettingsFilePath() (a
// missing file leaves every setting empty) with environment overrides.
std::shared_ptr<const Settings> CurrentSettings();
// Shorthand for CurrentSettings()->Get(key).
std::string GetSetting(std::string_view key);
// Replaces the process-wide settings (start-up and tests).
void InstallSettings(Settings s);

}  // namespace vel::support
