// The reference data for the page's pick lists and hints, and the BIC
// look-up. Neither changes any state.
#include <memory>
#include <mutex>

#include "domain/bank_registry.h"
#include "library/catalog.h"
#include "m2m/bank_profiles.h"
#include "m2m/bic_directory.h"
#include "server/handlers.h"
#include "support/settings.h"

namespace vel::app {

namespace {

// A shared table written in place: the answer refers to the catalog's and
// directories' own lists instead of copying them into every answer.
template <class T>
struct TableRef {
  const T* table;
};
template <class T>
void EncodeJSON(json::Writer& w, const TableRef<T>& ref) {
  json::Encode(w, *ref.table);
}
template <class T>
TableRef<T> ref(const T& table) {
  return {&table};
}

struct LookupBICRequest {
  std::string BIC;
};
VEL_JSON_RECORD(LookupBICRequest, VEL_FIELD("bic", BIC))

// The whole answer; it changes only with the settings (the bank profiles).
std::string encodeReferenceData() {
  const library::Catalog& cat = library::Get();
  const auto& banks = domain::VovizaznBankRegistry();
  const auto& directory = m2m::BICDirectory();
  const std::vector<m2m::BankConnectionProfile> profiles = m2m::BankConnectionProfiles();

  json::Object counts;
  counts.Set("client_rules", cat.ClientRules.size())
      .Set("purpose_codes", cat.PurposeCodes.size())
      .Set("category_purposes", cat.CategoryPurposes.size())
      .Set("countries", cat.Countries.size())
      .Set("iban_countries", cat.IBANSpecs.size())
      .Set("currencies", cat.Currencies.size())
      .Set("reject_codes", cat.RejectReasons.size())
      .Set("georgian_banks", banks.size())
      .Set("treasury_codes", cat.TreasuryCodes.size())
      .Set("georgian_cities", cat.VovizaznCities.size())
      .Set("tbilisi_districts", cat.TbilisiDistricts.size())
      .Set("international_hubs", cat.InternationalHubs.size())
      .Set("bic_directory", directory.size())
      .Set("bank_profiles", profiles.size());

  json::Object answer;
  answer.Set("ok", true)
      .Set("rulepack_version", cat.RulepackVersion)
      .Set("counts", std::move(counts))
      .Set("purpose_codes", ref(cat.PurposeCodes))
      .Set("category_purposes", ref(cat.CategoryPurposes))
      .Set("client_rules", ref(cat.ClientRules))
      .Set("countries", ref(cat.Countries))
      .Set("currencies", ref(cat.Currencies))
      .Set("banks", ref(banks))
      .Set("bank_profiles", profiles)
      .Set("bic_directory", ref(directory))
      .Set("treasury_codes", ref(cat.TreasuryCodes))
      .Set("georgian_cities", ref(cat.VovizaznCities))
      .Set("tbilisi_districts", ref(cat.TbilisiDistricts))
      .Set("international_hubs", ref(cat.InternationalHubs));
  ApiResponse encoded;
  writeJSON(encoded, 200, answer);
  return std::move(encoded.body);
}

}  // namespace

// Encoded once per settings in force: installing other settings (start-up,
// tests) makes the next request encode it afresh.
void serveReferenceData(const ApiRequest&, ApiResponse& res) {
  static std::mutex mu;
  static std::shared_ptr<const support::Settings> encoded_for;
  static std::shared_ptr<const std::string> body;
  std::shared_ptr<const support::Settings> current = support::CurrentSettings();
  std::shared_ptr<const std::string> answer;
  {
    std::lock_guard<std::mutex> lock(mu);
    if (encoded_for == current) answer = body;
  }
  if (!answer) {
    answer = std::make_shared<const std::string>(encodeReferenceData());
    std::lock_guard<std::mutex> lock(mu);
    encoded_for = std::move(current);
    body = answer;
  }
  res.status = 200;
  res.SetHeader("Content-Type", "application/json; charset=utf-8");
  res.body = *answer;
}

void handleLookupBIC(const ApiRequest& req, ApiResponse& res) {
  // A body that does not decode leaves the BIC empty: the answer is then a
  // plain "not found", never an error.
  LookupBICRequest in;
  (void)decodeBody(req, in);
  auto [entry, found] = m2m::LookupBIC(in.BIC);
  writeJSON(res, 200, json::Object().Set("ok", true).Set("found", found).Set("entry", std::move(entry)));
}

}  // namespace vel::app
