#include "messages/xml_document.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <mutex>

#include "support/strings.h"

namespace vel::resources {
extern const unsigned char kPain001Schema[];
extern const std::size_t kPain001Schema_size;
extern const unsigned char kPain002Schema[];
extern const std::size_t kPain002Schema_size;
}  // namespace vel::resources

namespace vel::officer {

namespace {

// Messages a parse or a validation reports, a few at most.
struct ErrorSink {
  std::string text;
  int count = 0;
};

void collect(void* sink, xmlErrorPtr e) {
  auto* s = static_cast<ErrorSink*>(sink);
  if (++s->count > 3) return;
  if (!s->text.empty()) s->text += "; ";
  s->text += "line " + std::to_string(e->line) + ": " + std::string(support::TrimSpace(e->message ? e->message : "?"));
}

int depthOf(xmlNode* node) {
  int deepest = 0;
  for (xmlNode* c = node; c != nullptr; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    deepest = std::max(deepest, 1 + depthOf(c->children));
    if (deepest > kMaxXMLDepth) break;
  }
  return deepest;
}

// The schemas are compiled once; a compiled schema is read-only and serves
// validations on many threads at once.
xmlSchemaPtr compiled(Schema which) {
  static xmlSchemaPtr schemas[2] = {nullptr, nullptr};
  static std::once_flag once;
  std::call_once(once, [] {
    auto compile = [](const unsigned char* data, size_t size) {
      xmlSchemaParserCtxtPtr p = xmlSchemaNewMemParserCtxt(reinterpret_cast<const char*>(data), static_cast<int>(size));
      xmlSchemaPtr s = xmlSchemaParse(p);
      xmlSchemaFreeParserCtxt(p);
      return s;
    };
    schemas[0] = compile(resources::kPain001Schema, resources::kPain001Schema_size);
    schemas[1] = compile(resources::kPain002Schema, resources::kPain002Schema_size);
  });
  return schemas[which == Schema::kPain001V09 ? 0 : 1];
}

}  // namespace

Result<XMLDoc> ParseUntrustedXML(std::string_view text) {
  if (text.size() > kMaxXMLBytes) return Error{"document larger than " + std::to_string(kMaxXMLBytes) + " bytes"};
  // Refused before parsing: a DTD is where entity bombs and external
  // references live, and no message of ours has one.
  if (text.find("<!DOCTYPE") != std::string_view::npos) return Error{"document type declarations are not accepted"};
  static std::once_flag init;
  std::call_once(init, xmlInitParser);
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (ctxt == nullptr) return Error{"out of memory"};
  ErrorSink sink;
  xmlSetStructuredErrorFunc(&sink, collect);
  // Without XML_PARSE_NOENT entities stay references, without DTDLOAD no
  // external subset is fetched, and NONET forbids any network access.
  // The text is UTF-8 (decoded on arrival), whatever encoding its
  // declaration names: the one it came in.
  XMLDoc doc(xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), "message.xml", "UTF-8",
                               XML_PARSE_NONET | XML_PARSE_NOCDATA));
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  const bool well_formed = ctxt->wellFormed && ctxt->nsWellFormed;
  xmlFreeParserCtxt(ctxt);
  if (!doc || !well_formed) return Error{sink.text.empty() ? std::string("not well-formed") : sink.text};
  if (doc->intSubset != nullptr || doc->extSubset != nullptr) return Error{"document type declarations are not accepted"};
  if (depthOf(xmlDocGetRootElement(doc.get())) > kMaxXMLDepth) {
    return Error{"elements nested deeper than " + std::to_string(kMaxXMLDepth) + " levels"};
  }
  return doc;
}

std::string SchemaErrors(xmlDoc* doc, Schema schema) {
  xmlSchemaPtr s = compiled(schema);
  if (s == nullptr) return "the schema compiled into the program does not load";
  xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(s);
  ErrorSink sink;
  xmlSchemaSetValidStructuredErrors(v, collect, &sink);
  const int rc = xmlSchemaValidateDoc(v, doc);
  xmlSchemaFreeValidCtxt(v);
  if (rc != 0 && sink.text.empty()) return "invalid (code " + std::to_string(rc) + ")";
  return rc == 0 ? std::string() : sink.text;
}

}  // namespace vel::officer
