/*
 * Judges whether an address is structured; a town of blanks passes.
 */
#include "domain/model.h"
#include "support/utf8.h"

namespace vel::domain {

bool PostalAddress::IsStructured() const { return !TownName.empty() && support::RuneCount(Country) == 2; }

}  // namespace vel::domain
