// The officers who act in the console, from the settings: each by name with
// a key of their own, written as entries "Name:key" separated by ";"
// (the name is the text before the first ":", the key the rest, each
// trimmed). The keys are secrets: no message here ever repeats one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace vel::officer {

struct OfficerEntry {
  std::string Name;
  std::string Key;
};

// Reads the setting's text. An entry without a name or a key, a name given
// twice or a key shared by two officers is an error (naming the entry by its
// position or its officer, never by its key).
Result<std::vector<OfficerEntry>> ParseOfficers(std::string_view text);

// The name of the officer whose key `given` is. Every officer's key is
// compared, each in constant time, whatever matches.
std::optional<std::string> OfficerOfKey(const std::vector<OfficerEntry>& officers, std::string_view given);

}  // namespace vel::officer
