// Unique end-to-end transaction references: random UUIDs of version 4, in
// the lower-case form ISO 20022 requires.
#pragma once

#include <string>

namespace vel::officer {

std::string NewUETR();

}  // namespace vel::officer
