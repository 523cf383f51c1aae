/*
 * Fills the domain records field by field, moving each by-value argument into place so that a
 * caller's temporary need not be copied again.
 */
#include "validator/findings.h"

namespace vel::validator {

domain::Suggestion newSuggestion(std::string field_path, std::string proposed_val, std::string reason) {
  domain::Suggestion s;
  s.FieldPath = std::move(field_path);
  s.ProposedVal = std::move(proposed_val);
  s.Reason = std::move(reason);
  return s;
}

domain::Finding newFinding(std::string rule_id, domain::Severity severity, std::string field_path,
                           std::string iso_tag, std::string message, std::optional<domain::Suggestion> suggestion) {
  domain::Finding f;
  f.RuleID = std::move(rule_id);
  f.Severity = std::move(severity);
  f.FieldPath = std::move(field_path);
  f.IsoTag = std::move(iso_tag);
  f.Message = std::move(message);
  // May be empty, so a caller can pass on an optional repair without first testing whether it
  // produced anything.
  f.Suggestion = std::move(suggestion);
  return f;
}

}  // namespace vel::validator
