// Records of the purpose vocabulary: the curated taxonomy of purpose groups
// kept in the catalog, and one ranked purpose-code proposal.
#pragma once

#include <string>
#include <vector>

#include "support/json.h"

namespace vel::library {

// One row of the curated purpose vocabulary, arranged by group. Two rows
// (DIVI, ROYB) carry codes that are not ExternalPurpose1Code entries.
struct PurposeTaxonomyEntry {
  std::string Code;
  std::string CategoryPurpose;
  std::string Group;
  std::string NameEN;
  std::string NameKA;
  std::string NameRU;
  std::vector<std::string> Keywords;
};
VEL_JSON_RECORD(PurposeTaxonomyEntry, VEL_FIELD("code", Code), VEL_FIELD("category_purpose", CategoryPurpose),
                VEL_FIELD("group", Group), VEL_FIELD("name_en", NameEN), VEL_FIELD("name_ka", NameKA),
                VEL_FIELD("name_ru", NameRU), VEL_FIELD("keywords", Keywords))

// A purpose code proposed for a narrative, with its score.
struct PurposeSuggestion {
  std::string Code;
  std::string Name;
  std::string Definition;
  std::string DefinitionKA;
  std::string DefinitionRU;
  std::string CategoryPurpose;
  int Score = 0;
};
VEL_JSON_RECORD(PurposeSuggestion, VEL_FIELD("code", Code), VEL_FIELD("name", Name),
                VEL_FIELD("definition", Definition), VEL_FIELD_OMIT("definition_ka", DefinitionKA),
                VEL_FIELD_OMIT("definition_ru", DefinitionRU), VEL_FIELD_OMIT("category_purpose", CategoryPurpose),
                VEL_FIELD("score", Score))

}  // namespace vel::library
