// Module-internal: the parts that the bank's two SOAP documents share, the
// envelope start with its namespaces and the WS-Security header. Both
// documents indent by three spaces per level.
#pragma once

#include <string>

#include "xmlbuilder/xml_lines.h"

namespace vel::xmlbuilder {

inline constexpr int kSOAPIndentWidth = 3;

// The declaration and the envelope start tag binding soapenv, myg (the DBI
// namespace setting), wsse and, when asked, xsi.
void writeEnvelopeStart(XMLLines& x, bool with_xsi);

// soapenv:Header with a UsernameToken: the password in clear text and the
// nonce as given, as the bank's DBI service reads them. An empty user name or
// nonce is replaced by its configured default, an empty password by
// kWithheldPassword (the configured password never enters a document).
void renderWSSEHeader(XMLLines& x, const std::string& username, const std::string& password,
                      const std::string& nonce);

// Closes soapenv:Body and the envelope.
void writeEnvelopeEnd(XMLLines& x);

}  // namespace vel::xmlbuilder
