#include "client/downloads.h"

#include <string>

#include "platform/platform.h"
#include "support/strings.h"

namespace vel::bank {

namespace {

constexpr const char* kDefaultExportName = "VEL-TIRA-Vovizaz-Export.xml";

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
  if (Status st = platform::CreateFolders(folder); !st.ok()) return st.error();
  const std::string file = DownloadFileName(name);
  const std::string path = platform::JoinPath(folder, file);
  // A NUL would silently cut the name the system sees.
  if (file.find('\0') != std::string::npos) return Error{"open " + path + ": invalid argument"};
  if (Status st = platform::ReplaceFile(path, content); !st.ok()) return st.error();
  return path;
}

}  // namespace vel::bank
