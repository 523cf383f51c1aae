// Reading whole files in tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace vel::testing {

// The whole file as bytes; "" when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vel::testing
