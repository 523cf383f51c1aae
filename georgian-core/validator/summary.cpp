// The traffic light and release decision over a payment's findings.
#include "validator/engine.h"

namespace vel::validator {

domain::ValidationSummary summarizeFindings(const std::vector<domain::Finding>& findings) {
  domain::ValidationSummary s;
  s.Findings = findings;
  for (const domain::Finding& f : findings) {
    // Severities are counted by their exact text; any other text counts nowhere.
    if (f.Severity == domain::kSeverityBlock) ++s.BlockCount;
    if (f.Severity == domain::kSeverityWarn) ++s.WarnCount;
    if (f.Severity == domain::kSeverityInfo) ++s.InfoCount;
  }
  s.Signal = s.BlockCount > 0 ? domain::kSignalRed : s.WarnCount > 0 ? domain::kSignalYellow : domain::kSignalGreen;
  s.CanRelease = s.BlockCount == 0;
  return s;
}

}  // namespace vel::validator
