// Reading whole files in tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "support/environment.h"

namespace vel::testing {

// The whole file as bytes; "" when it cannot be read. The path is UTF-8.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(support::PathFromUTF8(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vel::testing
