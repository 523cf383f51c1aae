#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "platform/platform.h"

extern char** environ;

namespace vel::platform {

namespace {

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

}  // namespace

void OpenURL(const std::string& url) {
  // The URL is passed as one argument vector entry, never through a shell.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return;
  // Reap the child in the background so it never lingers as a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

std::string UserProfileDir() { return envOr("USERPROFILE", envOr("HOME", "")); }

std::string DownloadsDir() {
  std::string profile = UserProfileDir();
  return profile.empty() ? std::string() : JoinPath(profile, "Downloads");
}

std::string LocalAppDataDir() {
  std::string local = envOr("LOCALAPPDATA", "");
  if (!local.empty()) return local;
  std::string xdg = envOr("XDG_DATA_HOME", "");
  if (!xdg.empty()) return xdg;
  return JoinPath(JoinPath(envOr("HOME", "."), ".local"), "share");
}

std::string JoinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

}  // namespace vel::platform
