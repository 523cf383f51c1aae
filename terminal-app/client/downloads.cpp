#include "client/downloads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "support/strings.h"

namespace vel::bank {

namespace {

constexpr const char* kDefaultExportName = "VEL-TIRA-Vovizaz-Export.xml";

std::string systemError(const char* op, const std::string& path, int err) {
  return std::string(op) + " " + path + ": " + std::strerror(err);
}

// Creates the folder and its parents, as `mkdir -p` does.
Status makeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return Error{systemError("mkdir", prefix, errno)};
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Error{systemError("mkdir", path, errno)};
  if (!S_ISDIR(st.st_mode)) return Error{systemError("mkdir", path, ENOTDIR)};
  return {};
}

// The mode a file created with 0644 gets under the process's umask, read
// without changing the umask (other threads may be creating files).
mode_t fileMode() {
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 0644 & ~mask;
}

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

// The content goes into a temporary file beside the target, which then
// replaces the target in one step: two saves of one name at the same time
// (two report runs) and anyone reading the file meanwhile only ever see one
// whole version.
Status writeWhole(const std::string& folder, const std::string& path, const std::string& content) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Error{systemError("open", path, EISDIR)};
  std::string temp = platform::JoinPath(folder, ".vel-save-XXXXXX");
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Error{systemError("open", path, errno)};
  Status st_write = writeAll(fd, path, content);
  if (st_write.ok() && ::fchmod(fd, fileMode()) != 0) st_write = Error{systemError("chmod", path, errno)};
  if (::close(fd) != 0 && st_write.ok()) st_write = Error{systemError("close", path, errno)};
  if (st_write.ok() && ::rename(temp.c_str(), path.c_str()) != 0) st_write = Error{systemError("rename", path, errno)};
  if (!st_write.ok()) ::unlink(temp.c_str());
  return st_write;
}

}  // namespace

std::string DownloadFileName(const std::string& name) {
  std::string_view n = support::TrimSpace(name);
  // A Windows drive prefix ("C:") belongs to the directory part.
  if (n.size() >= 2 && n[1] == ':' && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z'))) {
    n.remove_prefix(2);
  }
  n = support::TrimRight(n, "/\\");
  size_t cut = n.find_last_of("/\\");
  if (cut != std::string_view::npos) n.remove_prefix(cut + 1);
  if (n.empty() || n == ".") return kDefaultExportName;
  return std::string(n);
}

Result<std::string> SaveArbitraryFileToDownloads(const std::string& name, const std::string& content) {
  const std::string folder = platform::DownloadsDir();
  if (folder.empty()) return Error{"USERPROFILE environment variable not set"};
  if (Status st = makeFolders(folder); !st.ok()) return st.error();
  const std::string file = DownloadFileName(name);
  const std::string path = platform::JoinPath(folder, file);
  // A NUL would silently cut the name the system sees.
  if (file.find('\0') != std::string::npos) return Error{"open " + path + ": invalid argument"};
  if (Status st = writeWhole(folder, path, content); !st.ok()) return st.error();
  return path;
}

}  // namespace vel::bank
