// Reading XML from outside with libxml2, safely: no network, no DTD loaded or
// kept, no entity substituted, a size and a nesting limit; and checking a
// document against one of the schemas compiled into the program.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

#include "support/result.h"

namespace vel::officer {

inline constexpr size_t kMaxXMLBytes = 16 * 1024 * 1024;
inline constexpr int kMaxXMLDepth = 32;

struct XMLDocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using XMLDoc = std::unique_ptr<xmlDoc, XMLDocFree>;

// Parses a document given as UTF-8 text (see DecodeMessageText); refuses one
// with a document type declaration, one deeper than kMaxXMLDepth and one
// longer than kMaxXMLBytes.
Result<XMLDoc> ParseUntrustedXML(std::string_view text);

enum class Schema { kPain001V09, kPain002V10 };

// "" when the document is valid against the schema, else the validator's
// first messages.
std::string SchemaErrors(xmlDoc* doc, Schema schema);

}  // namespace vel::officer
