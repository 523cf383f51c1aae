/*
 * Stores the order text even when empty; an empty text with a passing namespace check adds no
 * reason.
 */
#include "server/soap_order_member.h"

#include "xmlbuilder/tbc_soap.h"

namespace vel::app {

void setSOAPOrderMember(json::Object& answer, std::string soap) {
  if (soap.empty()) {
    if (Status ns = xmlbuilder::CheckDBINamespace(); !ns.ok()) answer.Set("tbc_soap_unavailable", ns.message());
  }
  answer.Set("tbc_soap", std::move(soap));
}

}  // namespace vel::app
