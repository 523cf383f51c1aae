#include "client/downloads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

Status writeWhole(const std::string& path, const std::string& content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Error{systemError("open", path, errno)};
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return Error{systemError("write", path, err)};
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return Error{systemError("close", path, errno)};
  return {};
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
  if (Status st = writeWhole(path, content); !st.ok()) return st.error();
  return path;
}

}  // namespace vel::bank
