/*
 * Looks up a variable with getenv, keeping an unset one apart from an empty one.
 */
#include <cstdlib>

#include "support/environment.h"

namespace vel::support {

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

}  // namespace vel::support
