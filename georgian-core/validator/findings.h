// Building findings and suggestions, shared by the checks of this module.
#pragma once

#include <optional>
#include <string>

#include "domain/model.h"

namespace vel::validator {

domain::Suggestion newSuggestion(std::string field_path, std::string proposed_val, std::string reason);

domain::Finding newFinding(std::string rule_id, domain::Severity severity, std::string field_path,
                           std::string iso_tag, std::string message,
                           std::optional<domain::Suggestion> suggestion = std::nullopt);

}  // namespace vel::validator
