/*
 * Writes the outer frame of a SOAP document around a body the caller supplies. The order is
 * envelope start, security header, the caller's own opening of soapenv:Body and its content, then
 * the envelope end, which closes that Body although nothing here opens it.
 */
#include "xmlbuilder/soap_envelope.h"

#include "support/settings.h"
#include "support/strings.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::xmlbuilder {

namespace {

// Falls back only on an empty text; one made of spaces is kept as given.
std::string orSetting(const std::string& given, const char* key) {
  return given.empty() ? support::GetSetting(key) : given;
}

}  // namespace

// To be called before building, since writeEnvelopeStart writes the namespace without checking it.
// A setting of only spaces counts as missing.
Status CheckDBINamespace() {
  if (support::TrimSpace(support::GetSetting(support::setting::kBankDBINamespace)).empty()) {
    return Error{kDBINamespaceMissing};
  }
  return Status();
}

void writeEnvelopeStart(XMLLines& x, bool with_xsi) {
  std::string start = R"(<soapenv:Envelope xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/" xmlns:myg=")";
  // The setting lands inside a quoted attribute, so it goes through XMLValue first.
  start += XMLValue(support::GetSetting(support::setting::kBankDBINamespace));
  start += R"(" xmlns:wsse="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd")";
  if (with_xsi) start += R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")";
  start += '>';
  x.Line(0, kXMLDeclaration);
  x.Line(0, start);
}

void renderWSSEHeader(XMLLines& x, const std::string& username, const std::string& password,
                      const std::string& nonce) {
  x.Open(1, "soapenv:Header");
  x.Open(2, "wsse:Security");
  x.Open(3, "wsse:UsernameToken");
  x.Leaf(4, "wsse:Username", XMLValue(orSetting(username, support::setting::kWSSEUsername)));
  x.Leaf(4, "wsse:Password", XMLValue(password.empty() ? kWithheldPassword : password));
  x.Leaf(4, "wsse:Nonce", XMLValue(orSetting(nonce, support::setting::kWSSENonce)));
  x.Close(3, "wsse:UsernameToken");
  x.Close(2, "wsse:Security");
  x.Close(1, "soapenv:Header");
}

void writeEnvelopeEnd(XMLLines& x) {
  x.Close(1, "soapenv:Body");
  x.Close(0, "soapenv:Envelope");
}

}  // namespace vel::xmlbuilder
