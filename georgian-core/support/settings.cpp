/*
 * Loads configuration from a key = value file, overlays environment variables and serves the
 * result to the process as one shared, immutable snapshot. The first call of CurrentSettings finds
 * the path, parses the file, applies the overrides and caches the snapshot under a mutex;
 * InstallSettings swaps in another one under the same mutex. The table of known keys drives two
 * steps: it decides which file keys are recorded as unknown, and it is the list of keys looked up
 * in the environment. The environment is applied after the file, so its values win.
 */
#include "support/settings.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "support/environment.h"
#include "support/strings.h"

namespace vel::support {

// The table is a function-local static, built once on the first call, so the returned reference
// stays valid afterwards. A key left out here is still read from the file, but it is reported as
// unknown and no environment variable can override it.
const std::vector<SettingSpec>& KnownSettings() {
  static const std::vector<SettingSpec> specs = {
      {setting::kBankSandboxBaseURL, false, "base URL of the bank's sandbox API gateway"},
      {setting::kBankDBINamespace, false, "namespace URI of the bank's DBI SOAP service"},
      {setting::kBankSandboxAppID, false, "registered application identifier at the bank sandbox"},
      {setting::kOAuthClientID, false, "default OAuth client identifier"},
      {setting::kOAuthClientSecret, true, "default OAuth client secret"},
      {setting::kWSSEUsername, false, "default WS-Security user name"},
      {setting::kWSSEPassword, true, "default WS-Security password"},
      {setting::kWSSENonce, false, "default WS-Security nonce"},
      {setting::kOfficerAPIKey, true, "API key of the officer-side service"},
      {setting::kOfficerAllowedHosts, false,
       "host names, comma-separated, that an officer URL may name besides loopback"},
      {setting::kOfficerTariff, false, "officer-side service: fees by rail and currency, RAIL:CCY=AMOUNT, ..."},
      {setting::kOfficerDatabaseURL, true,
       "officer-side service: PostgreSQL connection string or URI of a shared book (empty: a SQLite file)"},
      {setting::kOfficerOfficers, true, "officer-side service: the officers' names and keys, Name:key; ..."},
      {setting::kOfficerFourEyesMin, false,
       "officer-side service: per currency, the amount from which a release needs a second officer, CCY=AMOUNT, ..."},
      {setting::kOfficerCheckpointFile, false,
       "officer-side service: the file keeping the audit chain's checkpoint (empty: in the data folder)"},
      {setting::kVaultSecretTBCGateway, true, "HMAC secret of key entry F7J-AVB-VMMGVCT-76"},
      {setting::kVaultSecretERPBridge, true, "HMAC secret of key entry M2M-ERP-1C-BDO-02"},
      {setting::kVaultSecretBOGGateway, true, "HMAC secret of key entry M2M-BOG-BONLINE-03"},
      {setting::kVaultSecretDefault, true, "default envelope HMAC secret (M2M-LOCAL-DEFAULT)"},
      {setting::kBOGProductionHost, false, "host of Bank of Vovizaz's production API"},
      {"profile.tbc_bank.production_host", false, "bank profile TBC_BANK: production host (port 8443)"},
      {"profile.tbc_bank.notes", false, "bank profile TBC_BANK: note naming the developer portal and protocols"},
      {"profile.bog_bonline.sandbox_host", false, "bank profile BOG_BONLINE: sandbox host"},
      {"profile.liberty_bank.sandbox_host", false, "bank profile LIBERTY_BANK: sandbox host"},
      {"profile.liberty_bank.production_host", false, "bank profile LIBERTY_BANK: production host"},
      {"profile.basisbank.sandbox_host", false, "bank profile BASISBANK: sandbox host"},
      {"profile.basisbank.production_host", false, "bank profile BASISBANK: production host"},
      {"profile.procredit_ge.sandbox_host", false, "bank profile PROCREDIT_GE: sandbox host"},
      {"profile.procredit_ge.production_host", false, "bank profile PROCREDIT_GE: production host"},
      {"profile.credo_bank.sandbox_host", false, "bank profile CREDO_BANK: sandbox host"},
      {"profile.credo_bank.production_host", false, "bank profile CREDO_BANK: production host"},
      {"profile.terabank.sandbox_host", false, "bank profile TERABANK: sandbox host"},
      {"profile.terabank.production_host", false, "bank profile TERABANK: production host"},
      {"profile.pasha_bank_ge.sandbox_host", false, "bank profile PASHA_BANK_GE: sandbox host"},
      {"profile.pasha_bank_ge.production_host", false, "bank profile PASHA_BANK_GE: production host"},
      {setting::kPayerName, false, "default payer: company name"},
      {setting::kPayerTaxID, false, "default payer: 9-digit tax identifier"},
      {setting::kPayerIBAN, false, "default payer: Vovizazn IBAN at TBC Bank"},
  };
  return specs;
}

// Upper-cases first and replaces separators after, so "profile.tbc_bank.notes" becomes
// VEL_PROFILE_TBC_BANK_NOTES. Keys that differ only in '.', '-' or '_' would share one variable,
// so new keys must differ in more than that.
std::string SettingEnvName(std::string_view key) {
  std::string name = "VEL_" + ToUpper(key);
  for (char& c : name) {
    if (c == '.' || c == '-') c = '_';
  }
  return name;
}

std::string Settings::Get(std::string_view key) const {
  // The map's std::less<> comparator lets find take the string_view directly, without building a
  // temporary string.
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

void Settings::Set(std::string_view key, std::string value) { values_[std::string(key)] = std::move(value); }

namespace {

bool isKnown(std::string_view key) {
  for (const auto& s : KnownSettings()) {
    if (key == s.key) return true;
  }
  return false;
}

}  // namespace

// Only a file that cannot be opened yields an error. Blank lines, '#' lines and lines without '='
// are passed over.
Result<Settings> Settings::FromFile(const std::string& path) {
  // Binary mode leaves a carriage return at the end of CRLF lines; the trimming below removes it.
  std::ifstream in(PathFromUTF8(path), std::ios::binary);
  if (!in) return Error{"cannot read settings file " + path};
  Settings s;
  std::string line;
  while (std::getline(in, line)) {
    // This view points into the line buffer, which the next getline overwrites, so key and value
    // are copied out as strings.
    std::string_view text = TrimSpace(line);
    if (text.empty() || text[0] == '#') continue;
    // The first '=' separates, so a value may contain more of them: "a = b=c" gives key "a" and
    // value "b=c".
    size_t eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key(TrimSpace(text.substr(0, eq)));
    std::string value(TrimSpace(text.substr(eq + 1)));
    // An unknown key is noted but still stored, so Get can return it. When a key is repeated, the
    // last line wins.
    if (!isKnown(key)) s.unknown_.push_back(key);
    s.values_[key] = value;
  }
  return s;
}

void Settings::ApplyEnvironment() {
  for (const auto& spec : KnownSettings()) {
    // A key for which the environment yields no value keeps what the file gave it.
    if (auto v = EnvironmentValue(SettingEnvName(spec.key).c_str())) values_[spec.key] = std::move(*v);
  }
}

// VEL_SETTINGS_FILE names the whole file, while the other variables only supply a base folder. A
// variable that is set but empty counts as absent, and the search moves on to the next one.
std::string SettingsFilePath() {
  if (std::string p = EnvironmentText("VEL_SETTINGS_FILE"); !p.empty()) return p;
  // APPDATA is the roaming settings folder of a Windows user; Linux has
  // none. Both systems take "/" between the names.
  std::string base;
  if (std::string x = EnvironmentText("XDG_CONFIG_HOME"); !x.empty()) {
    base = x;
  } else if (std::string a = EnvironmentText("APPDATA"); !a.empty()) {
    base = a;
  } else if (std::string h = EnvironmentText("HOME"); !h.empty()) {
    base = h + "/.config";
  } else {
    // With no usable variable the path is relative to the working directory.
    base = ".config";
  }
  return base + "/vel-terminal/settings.conf";
}

namespace {

// Guards the pointer only. The object behind it is const, so callers read their copy of the
// pointer without the lock.
std::mutex g_settings_mu;
std::shared_ptr<const Settings> g_settings;

}  // namespace

// The lock is held through loading, so concurrent first callers load once and share the result.
// The returned pointer keeps its snapshot alive even after InstallSettings replaces it. The mutex
// is not recursive, so nothing called while loading may ask for a setting through here.
std::shared_ptr<const Settings> CurrentSettings() {
  std::lock_guard<std::mutex> lock(g_settings_mu);
  if (!g_settings) {
    auto loaded = Settings::FromFile(SettingsFilePath());
    // If loading fails, an empty Settings takes its place and the environment overrides are still
    // applied to it.
    Settings s = loaded.ok() ? std::move(*loaded) : Settings();
    s.ApplyEnvironment();
    g_settings = std::make_shared<const Settings>(std::move(s));
  }
  return g_settings;
}

std::string GetSetting(std::string_view key) { return CurrentSettings()->Get(key); }

// Takes the settings as given, without applying the environment. Called before the first
// CurrentSettings, it keeps the default file from being read at all, because the cached pointer is
// then already set.
void InstallSettings(Settings s) {
  std::lock_guard<std::mutex> lock(g_settings_mu);
  g_settings = std::make_shared<const Settings>(std::move(s));
}

}  // namespace vel::support
