// The bank SOAP order as a member of the processing and import answers.
#pragma once

#include <string>

#include "support/json.h"

namespace vel::app {

// Sets "tbc_soap" to the order text. When no order could be built because
// the DBI namespace setting is empty, the text is "" and the answer also
// carries "tbc_soap_unavailable" with the reason; everything else in the
// answer stands.
void setSOAPOrderMember(json::Object& answer, std::string soap);

}  // namespace vel::app
