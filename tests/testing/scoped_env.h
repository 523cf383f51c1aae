// Sets or clears environment variables for the life of a test and puts the
// previous values back afterwards.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/environment.h"
#include "testing/process_environment.h"

namespace vel::testing {

class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        SetVariable(it->first, *it->second);
      } else {
        UnsetVariable(it->first);
      }
    }
  }

  ScopedEnv& Set(const std::string& name, const std::string& value) {
    save(name);
    SetVariable(name, value);
    return *this;
  }
  ScopedEnv& Unset(const std::string& name) {
    save(name);
    UnsetVariable(name);
    return *this;
  }

 private:
  void save(const std::string& name) { saved_.emplace_back(name, support::EnvironmentValue(name.c_str())); }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A fresh, empty profile folder named by USERPROFILE for the life of the
// object, removed afterwards.
class ScopedProfile {
 public:
  explicit ScopedProfile(const std::string& tag)
      : dir_(std::filesystem::temp_directory_path() / ("vel-" + tag + "-" + std::to_string(CurrentProcessID()))) {
    std::filesystem::remove_all(dir_);
    env_.Set("USERPROFILE", dir_.u8string());
  }
  ~ScopedProfile() { std::filesystem::remove_all(dir_); }

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path downloads() const { return dir_ / "Downloads"; }

 private:
  std::filesystem::path dir_;
  ScopedEnv env_;
};

}  // namespace vel::testing
