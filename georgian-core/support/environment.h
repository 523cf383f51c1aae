// Environment variables and file paths as the program keeps them: UTF-8.
// The system's side lives outside the core (system/environment_*.cpp):
// Linux hands the bytes through; Windows reads its UTF-16 environment and
// opens files by their UTF-16 names, so a Vovizazn or Cyrillic name arrives
// as written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vel::support {

// The variable's value in UTF-8; nullopt when it is not set.
std::optional<std::string> EnvironmentValue(const char* name);

// The value, or "" when the variable is not set.
inline std::string EnvironmentText(const char* name) { return EnvironmentValue(name).value_or(std::string()); }

// A UTF-8 path as the file streams and std::filesystem take it (on
// Windows they then reach the system's wide-character calls).
inline std::filesystem::path PathFromUTF8(std::string_view path) {
  return std::filesystem::u8path(path.begin(), path.end());
}

}  // namespace vel::support
