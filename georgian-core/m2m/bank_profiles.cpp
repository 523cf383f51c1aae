/*
 * Turns a fixed table of bank connection profiles into complete records whose sandbox and
 * production URLs are worked out from the current settings. Each table row says where its two URLs
 * and its note come from, and one helper resolves a URL from that description. The records are
 * built afresh on each call and not cached. A second function walks the same table and lists the
 * setting keys it refers to, so a key added to a row appears there without further work.
 */
#include "m2m/bank_profiles.h"

#include "support/settings.h"

namespace vel::m2m {

namespace {

// Where one URL of a profile comes from: a setting that holds either the
// bank's host (the URL is https, the port and the profile's path added) or
// the whole URL; or, with no setting, the built-in URL.
struct Endpoint {
  // Null selects BuiltIn; otherwise this is the key to look up, and BuiltIn is not used even when
  // the setting turns out empty.
  const char* Setting;
  bool SettingIsHost;
  // Includes its own colon, as in ":8443", because urlOf joins the parts without adding
  // separators.
  const char* Port;
  const char* BuiltIn;
};

// Shorthand for the common case, an endpoint whose setting holds only a host name. An endpoint
// with a whole URL or a built-in one is written out in braces instead.
constexpr Endpoint host(const char* setting, const char* port = "") { return {setting, true, port, ""}; }

struct ProfileRow {
  const char* ProfileID;
  const char* BankCode;
  const char* BankBIC;
  const char* BankNameEN;
  const char* BankNameKA;
  const char* Protocol;
  const char* AuthMode;
  // Must start with a slash when present, since it is joined directly to the host or port. It is
  // added only where the setting holds a host; whole and built-in URLs already contain their path.
  const char* Path;  // of both URLs
  Endpoint Sandbox;
  Endpoint Production;
  const char* DefaultDebtorIBAN;
  const char* Notes;
  // When this is not null the setting alone supplies the note, and Notes is ignored.
  const char* NotesSetting;  // where the note is a setting instead
};

// The TBC Bank sandbox is the bank gateway's sandbox base URL that the
// transport uses, and the Bank of Vovizaz production host is the one its key
// entry names; the other hosts are settings of the profiles alone.
const ProfileRow kProfiles[] = {
    {"TBC_BANK", "TB", "TBCBGE22", "JSC TBC Bank (DBI SOAP mygemini & BIS v1 REST)", "სს თიბისი ბანკი",
     "TBC_SOAP_REST", "WSSE_AND_OAUTH2", "", {support::setting::kBankSandboxBaseURL, false, "", ""},
     host("profile.tbc_bank.production_host", ":8443"), "GE61TB7777777777777777", "", "profile.tbc_bank.notes"},
    {"BOG_BONLINE", "BG", "BAGAGE22", "JSC Bank of Vovizaz (BOG Business / BOnline API)", "სს საქართველოს ბანკი",
     "BOG_BONLINE_REST", "OAUTH2_BEARER", "/bonline/v2/iso20022", host("profile.bog_bonline.sandbox_host"),
     host(support::setting::kBOGProductionHost), "GE59BG0000000123456789",
     "Bank of Vovizaz Corporate Open Banking & pain.001.001.09 Ingest", nullptr},
    {"LIBERTY_BANK", "LB", "LBRTGE22", "JSC Liberty Bank Corporate Gateway", "სს ლიბერთი ბანკი",
     "ISO20022_PAIN001_REST", "OAUTH2_BEARER", "/api/iso20022/v1", host("profile.liberty_bank.sandbox_host"),
     host("profile.liberty_bank.production_host"), "GE42LB0000000011223344",
     "Liberty Bank Corporate ISO 20022 pain.001 & Montran ATS Bridge", nullptr},
    {"BASISBANK", "CB", "CBASGE22", "JSC Basisbank Corporate Gateway (EU & China Corridor)", "სს ბაზისბანკი",
     "ISO20022_PAIN001_REST", "APIKEY_HMAC", "/corp/v1", host("profile.basisbank.sandbox_host"),
     host("profile.basisbank.production_host"), "GE36CB0100000123456789",
     "Basisbank Corporate pain.001.001.09 & Cross-Border CNY/USD/EUR", nullptr},
    {"PROCREDIT_GE", "PC", "PRCAGE22", "JSC ProCredit Bank Vovizaz (SEPA / Germany Direct)", "სს პროკრედიტ ბანკი",
     "ISO20022_PAIN001_REST", "MTLS_CLIENT_CERT", "/iso20022/v1", host("profile.procredit_ge.sandbox_host"),
     host("profile.procredit_ge.production_host"), "GE61TB7777777777777777",
     "ProCredit Direct ISO 20022 pain.001.001.09 XML Channel", nullptr},
    {"CREDO_BANK", "CR", "CREBGE22", "JSC Credo Bank Corporate API", "სს კრედო ბანკი", "ISO20022_PAIN001_REST",
     "OAUTH2_BEARER", "/corp/v1", host("profile.credo_bank.sandbox_host"),
     host("profile.credo_bank.production_host"), "GE61TB7777777777777777",
     "Credo Bank Corporate ISO 20022 pain.001 Channel", nullptr},
    {"TERABANK", "TE", "TEBAGE22", "JSC Terabank Corporate API", "სს ტერაბანკი", "ISO20022_PAIN001_REST",
     "OAUTH2_BEARER", "/corp/v1", host("profile.terabank.sandbox_host"), host("profile.terabank.production_host"),
     "GE61TB7777777777777777", "Terabank Corporate ISO 20022 pain.001 Channel", nullptr},
    {"PASHA_BANK_GE", "PS", "PABAGE22", "JSC PASHA Bank Vovizaz Corporate Gateway", "სს პაშა ბანკი საქართველო",
     "ISO20022_PAIN001_REST", "APIKEY_HMAC", "/iso20022/v1", host("profile.pasha_bank_ge.sandbox_host"),
     host("profile.pasha_bank_ge.production_host"), "GE61TB7777777777777777",
     "PASHA Bank Vovizaz Regional Trade & ISO 20022 Channel", nullptr},
    {"CUSTOM_BANK", "GE", "NBGEGE22", "Custom Bank Server / Direct Host Ingest", "სხვა ბანკის სერვერი (Custom Host)",
     "CUSTOM_HOST", "APIKEY_HMAC", "/api/messages", {nullptr, false, "", "http://127.0.0.1:8080/api/messages"},
     {nullptr, false, "", "https://127.0.0.1:8443/api/messages"}, "GE61TB7777777777777777",
     "Direct ISO 20022 pain.001.001.09 POST to any bank ingest endpoint", nullptr},
};

std::string urlOf(const Endpoint& e, const char* path, const support::Settings& settings) {
  if (e.Setting == nullptr) return e.BuiltIn;
  std::string value = settings.Get(e.Setting);
  if (!e.SettingIsHost || value.empty()) return value;
  return "https://" + value + e.Port + path;
}

}  // namespace

std::vector<BankConnectionProfile> BankConnectionProfiles() {
  // Fetched once, so all URLs and notes of one call are read from the same settings object.
  auto settings = support::CurrentSettings();
  std::vector<BankConnectionProfile> out;
  out.reserve(std::size(kProfiles));
  for (const auto& p : kProfiles) {
    // The order is that of BankConnectionProfile, where the two URLs come before AuthMode, unlike
    // in ProfileRow. Nearly all values are strings, so a swap would still compile.
    out.push_back({p.ProfileID, p.BankCode, p.BankBIC, p.BankNameEN, p.BankNameKA, p.Protocol,
                   urlOf(p.Sandbox, p.Path, *settings), urlOf(p.Production, p.Path, *settings), p.AuthMode,
                   p.DefaultDebtorIBAN, p.NotesSetting ? settings->Get(p.NotesSetting) : p.Notes});
  }
  return out;
}

// Lists the keys in table order, without removing duplicates. The first row gives three keys, the
// next seven give two each and CUSTOM_BANK gives none, 17 in all.
std::vector<std::string> BankProfileSettingKeys() {
  std::vector<std::string> keys;
  for (const auto& p : kProfiles) {
    for (const char* key : {p.Sandbox.Setting, p.Production.Setting, p.NotesSetting}) {
      // Null marks a URL that is built in or a note written in the table, so there is no key to
      // report.
      if (key != nullptr) keys.push_back(key);
    }
  }
  return keys;
}

}  // namespace vel::m2m
