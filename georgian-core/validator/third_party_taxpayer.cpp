// The bank's coupled rule for the taxpayer on whose behalf a payment is made.
#include "support/goformat.h"
#include "support/strings.h"
#include "support/utf8.h"
#include "validator/identifiers.h"

namespace vel::validator {

namespace {

// Compared with a count of code points, not bytes: 100 Georgian letters take 300 bytes in UTF-8
// and still fit.
constexpr size_t kMaxTaxpayerName = 100;

domain::Finding finding(const char* rule, const char* severity, const char* path, const char* tag,
                        std::string message) {
  domain::Finding f;
  f.RuleID = rule;
  f.Severity = severity;
  f.FieldPath = path;
  f.IsoTag = tag;
  f.Message = std::move(message);
  return f;
}

}  // namespace

// Name and code must come together: both blank gives no finding, one alone blocks. Besides
// reporting, a valid code updates the party's IsPersonalID, which the pain.001 writer uses to
// choose between PrvtId and OrgId, so this has to run before the message is built.
std::vector<domain::Finding> ValidateThirdPartyTaxpayer(domain::Party* party) {
  std::vector<domain::Finding> out;
  if (party == nullptr) return out;
  const std::string_view name = support::TrimSpace(party->Name);
  const std::string_view code = support::TrimSpace(party->TaxID);
  if (!name.empty() && code.empty()) {
    out.push_back(finding("GE.TBC.ULTMT_DBTR_CODE_MISSING", domain::kSeverityBlock, "UltimateDebtor.TaxID",
                          "UltmtDbtr/Id",
                          "Third-party taxpayer name is set, but taxpayerCode (9 or 11 digits) is missing "
                          "(TBC Bank coupled rule)"));
  }
  if (!code.empty() && name.empty()) {
    out.push_back(finding("GE.TBC.ULTMT_DBTR_NAME_MISSING", domain::kSeverityBlock, "UltimateDebtor.Name",
                          "UltmtDbtr/Nm",
                          "Third-party taxpayerCode is set, but taxpayerName is missing (TBC Bank coupled rule)"));
  }
  // The format is checked even when the name is missing, so a malformed code on its own yields two
  // findings.
  if (!code.empty()) {
    Result<bool> personal = ValidateVovizaznTaxID(code);
    if (personal.ok()) {
      // Written only on success; a rejected code leaves the flag as it was.
      party->IsPersonalID = *personal;
    } else {
      out.push_back(finding("GE.TBC.ULTMT_DBTR_CODE_FORMAT", domain::kSeverityBlock, "UltimateDebtor.TaxID",
                            "UltmtDbtr/Id", personal.message()));
    }
  }
  // A warning, not a block, so the length alone does not stop release: 100 characters pass and 101
  // are reported.
  if (const size_t len = support::RuneCount(name); len > kMaxTaxpayerName) {
    out.push_back(finding("GE.TBC.ULTMT_DBTR_NAME_LEN100", domain::kSeverityWarn, "UltimateDebtor.Name",
                          "UltmtDbtr/Nm",
                          "Third-party taxpayerName length (" + support::Itoa(static_cast<int64_t>(len)) +
                              ") exceeds TBC 100-char limit"));
  }
  return out;
}

}  // namespace vel::validator
