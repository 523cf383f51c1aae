/*
 * Flushes one warning line when the DBI namespace check fails, and otherwise writes nothing.
 */
#include "startup/setting_warnings.h"

#include "xmlbuilder/tbc_soap.h"

namespace vel::app {

void warnMissingSettings(std::ostream& out) {
  if (Status ns = xmlbuilder::CheckDBINamespace(); !ns.ok()) out << "warning: " << ns.message() << "\n" << std::flush;
}

}  // namespace vel::app
