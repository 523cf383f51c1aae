// Checks generated XML with libxml2: well-formedness (namespaces included)
// and validity against the schemas kept in tests/fixtures/xsd. Each answers
// "" when the document passes, else libxml2's messages.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <string>

namespace vel::testing {

inline std::string XSDPath(const std::string& relative) {
  return std::string(VEL_SOURCE_DIR) + "/tests/fixtures/xsd/" + relative;
}

namespace xmlcheck_detail {

// Receives one libxml2 error at a time; sink must point to a live std::string. Messages are joined
// with "; ", and a null message is written as "?".
inline void collect(void* sink, xmlErrorPtr e) {
  auto* out = static_cast<std::string*>(sink);
  if (!out->empty()) *out += "; ";
  *out += "line " + std::to_string(e->line) + ": " + (e->message ? e->message : "?");
}

struct DocDeleter {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

inline Doc parse(const std::string& text, std::string& errors) {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  // The handler is global to the thread and holds the address of the caller's string, so it must
  // be cleared after the read; otherwise a later libxml2 error would write into a string that may
  // be gone.
  xmlSetStructuredErrorFunc(&errors, collect);
  Doc doc(xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), "generated.xml", nullptr,
                            XML_PARSE_NONET));
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  // libxml2 can return a tree although a namespace prefix is unbound, so both flags are checked.
  // The fixed text only stands in when no message was collected.
  if (doc && (!ctxt->wellFormed || !ctxt->nsWellFormed) && errors.empty()) errors = "not well-formed";
  xmlFreeParserCtxt(ctxt);
  // Whatever was reported discards the tree, so callers can take a non-null result as a document
  // without messages.
  if (!errors.empty()) doc.reset();
  return doc;
}

// Schemas are parsed once per test binary and freed when it ends, so that
// leak checking sees nothing left behind.
struct SchemaCache {
  std::map<std::string, xmlSchemaPtr> schemas;
  ~SchemaCache() {
    for (auto& [path, s] : schemas) xmlSchemaFree(s);
  }
};

// The cache owns the returned schema, so callers must not free it. A failed load is stored as null
// too and is not tried again for that path.
inline xmlSchemaPtr schema(const std::string& path) {
  static SchemaCache cache;
  auto it = cache.schemas.find(path);
  if (it != cache.schemas.end()) return it->second;
  xmlSchemaParserCtxtPtr pctxt = xmlSchemaNewParserCtxt(path.c_str());
  xmlSchemaPtr s = xmlSchemaParse(pctxt);
  xmlSchemaFreeParserCtxt(pctxt);
  cache.schemas[path] = s;
  return s;
}

}  // namespace xmlcheck_detail

inline std::string XMLWellFormedError(const std::string& text) {
  std::string errors;
  xmlcheck_detail::parse(text, errors);
  return errors;
}

inline std::string XSDValidationError(const std::string& xsd_path, const std::string& text) {
  std::string errors;
  auto doc = xmlcheck_detail::parse(text, errors);
  if (!doc) return "not well-formed: " + errors;
  xmlSchemaPtr s = xmlcheck_detail::schema(xsd_path);
  if (s == nullptr) return "cannot load schema " + xsd_path;
  xmlSchemaValidCtxtPtr vctxt = xmlSchemaNewValidCtxt(s);
  xmlSchemaSetValidStructuredErrors(vctxt, xmlcheck_detail::collect, &errors);
  const int rc = xmlSchemaValidateDoc(vctxt, doc.get());
  xmlSchemaFreeValidCtxt(vctxt);
  // A nonzero code without a message must still give text, because callers read "" as valid.
  if (rc != 0 && errors.empty()) errors = "invalid (code " + std::to_string(rc) + ")";
  return errors;
}

inline const std::string kPain001Schema = XSDPath("pain.001.001.09.xsd");
inline const std::string kUBLInvoiceSchema = XSDPath("ubl-2.1/maindoc/UBL-Invoice-2.1.xsd");

}  // namespace vel::testing
