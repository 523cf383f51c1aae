/*
 * Carries out the platform calls on Linux through POSIX and a few Linux-only features. Folder
 * lookups read environment variables on each call and build paths with JoinPath. File and folder
 * operations report failure as a Status naming the operation, the path and the system's reason,
 * while the hints and the browser start ignore failure. The functions share no state of their own
 * and need no order of calls.
 */
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/platform.h"

// POSIX leaves this declaration to the program; OpenURL passes it on so that the browser gets the
// same environment.
extern char** environ;

namespace vel::platform {

namespace {

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

// Takes the error as a value, because building the string could change errno.
std::string systemError(const char* op, const std::string& path, int err) {
  return std::string(op) + " " + path + ": " + std::strerror(err);
}

// The mode a file created with 0644 gets under the process's umask, read
// without changing the umask (other threads may be creating files).
mode_t fileMode() {
  // Used when the file below cannot be read or has no such line.
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The value is octal: a umask of 0077 turns 0644 into 0600.
    if (line.rfind("Umask:", 0) == 0) mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 0644 & ~mask;
}

// write may take only part of the data, so the loop goes on from the first byte not yet written; a
// call interrupted by a signal is repeated.
Status writeAll(int fd, const std::string& path, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{systemError("write", path, errno)};
    }
    done += static_cast<size_t>(n);
  }
  return {};
}

}  // namespace

void OpenURL(const std::string& url) {
  // The URL is passed as one argument vector entry, never through a shell.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error itself; after a failure there is no child to wait for.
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
  // Without this test JoinPath would return a relative "Downloads" in the current folder.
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

Status CreateFolders(const std::string& path) {
  // For "/a/b" this makes "/a" and then "/a/b"; starting at 1 keeps a leading slash from giving an
  // empty prefix.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return Error{systemError("mkdir", prefix, errno)};
  }
  // EEXIST is also what mkdir reports for a plain file of that name, so the result is checked to
  // be a folder.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Error{systemError("mkdir", path, errno)};
  if (!S_ISDIR(st.st_mode)) return Error{systemError("mkdir", path, ENOTDIR)};
  return {};
}

Status WriteWholeFile(const std::string& path, const std::string& content) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Error{systemError("open", path, EISDIR)};
  const size_t cut = path.find_last_of('/');
  // The temporary file must share the target's folder, as rename does not work across file
  // systems. For "/x" the folder is "/", not an empty string.
  const std::string folder = cut == std::string::npos ? std::string(".") : path.substr(0, cut == 0 ? 1 : cut);
  std::string temp = JoinPath(folder, ".vel-save-XXXXXX");
  // Writes the chosen name into temp in place and creates the file with mode 0600, hence the
  // fchmod before the rename.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Error{systemError("open", path, errno)};
  Status written = writeAll(fd, path, content);
  if (written.ok() && ::fchmod(fd, fileMode()) != 0) written = Error{systemError("chmod", path, errno)};
  // The descriptor is closed in every case, but an earlier error is the one reported.
  if (::close(fd) != 0 && written.ok()) written = Error{systemError("close", path, errno)};
  if (written.ok() && ::rename(temp.c_str(), path.c_str()) != 0) written = Error{systemError("rename", path, errno)};
  // After a failure only the temporary file goes; the target keeps its old content.
  if (!written.ok()) ::unlink(temp.c_str());
  return written;
}

// Transparent huge pages, asked for where the system leaves them to the
// program; only the whole 2 MiB pages inside the buffer can be given.
void AdviseLargeWrite(void* data, size_t size) {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  // Rounds the start up and the end down: 6 MiB from address 3 MiB gives 4 to 8 MiB, two whole
  // pages. A buffer without a whole page gives no call.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHugePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

size_t RaiseDescriptorLimit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return 1024;
  // A process may raise its soft limit up to the hard one without privileges.
  if (lim.rlim_cur < lim.rlim_max) {
    rlimit raised = lim;
    raised.rlim_cur = lim.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) lim = raised;
  }
  // An unlimited value is returned as 1048576, so callers get a usable number.
  return lim.rlim_cur == RLIM_INFINITY ? static_cast<size_t>(1) << 20 : static_cast<size_t>(lim.rlim_cur);
}

// Linux refuses names longer than 15 characters; the thread then keeps its old name.
void NameCurrentThread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace vel::platform
