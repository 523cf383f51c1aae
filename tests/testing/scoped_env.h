// Sets or clears environment variables for the life of a test and puts the
// previous values back afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vel::testing {

class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

  ScopedEnv& Set(const std::string& name, const std::string& value) {
    save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
    return *this;
  }
  ScopedEnv& Unset(const std::string& name) {
    save(name);
    ::unsetenv(name.c_str());
    return *this;
  }

 private:
  void save(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A fresh, empty profile folder named by USERPROFILE for the life of the
// object, removed afterwards.
class ScopedProfile {
 public:
  explicit ScopedProfile(const std::string& tag)
      : dir_(std::filesystem::temp_directory_path() / ("vel-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    env_.Set("USERPROFILE", dir_.string());
  }
  ~ScopedProfile() { std::filesystem::remove_all(dir_); }

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path downloads() const { return dir_ / "Downloads"; }

 private:
  std::filesystem::path dir_;
  ScopedEnv env_;
};

}  // namespace vel::testing
