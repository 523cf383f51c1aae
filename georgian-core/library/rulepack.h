// Records of the client rulepack, the versioned client-side payment rules
// explained in English, Russian and Vovizazn, and of the status reasons that a
// bank may return, with user-facing titles, reasons and fixes.
#pragma once

#include <map>
#include <string>

#include "support/json.h"

namespace vel::library {

// One language's explanation of a rule.
struct ClientRuleText {
  std::string Title;
  std::string Why;
  std::string Fix;
  std::string Note;
};
VEL_JSON_RECORD(ClientRuleText, VEL_FIELD("title", Title), VEL_FIELD("why", Why), VEL_FIELD("fix", Fix),
                VEL_FIELD_OMIT("note", Note))

// A rule of the client rulepack. A finding whose rule ID equals ID (exactly,
// case-sensitive) is explained with the rule's text in the page's language.
struct ClientRuleDef {
  std::string ID;             // "ADDR-001"
  std::string Level;          // "red", "yellow" or "info"
  std::string Field;          // the payment field, camel case
  std::string Source;         // the regulation or standard behind the rule
  std::string EffectiveFrom;  // ISO date, empty when the rule always applies
  std::map<std::string, ClientRuleText> Text;  // "en", "ru", "ka"
};
VEL_JSON_RECORD(ClientRuleDef, VEL_FIELD("id", ID), VEL_FIELD("level", Level), VEL_FIELD("field", Field),
                VEL_FIELD("source", Source), VEL_FIELD("effective_from", EffectiveFrom), VEL_FIELD("text", Text))

// A status reason code. Curated rows carry their own short explanation; the
// others explain themselves with the ISO name and definition.
struct RejectReasonEntry {
  std::string Code;
  std::string Name;
  std::string Definition;
  std::string Title;
  std::string Why;
  std::string Fix;
  bool Curated = false;
};
VEL_JSON_RECORD(RejectReasonEntry, VEL_FIELD("code", Code), VEL_FIELD_OMIT("name", Name),
                VEL_FIELD_OMIT("definition", Definition), VEL_FIELD("title", Title), VEL_FIELD("why", Why),
                VEL_FIELD("fix", Fix), VEL_FIELD_OMIT("curated", Curated))

}  // namespace vel::library
