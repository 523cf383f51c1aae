#include "client/downloads.h"

#include <string>

#include "platform/platform.h"
#include "support/strings.h"

namespace vel::bank {

namespace {

constexpr const char* kDefaultExportName = "VEL-TIRA-Vovizaz-Export.xml";
constexpr char kReplacement = '_';

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, written C2 80 to
// C2 9F) each become one replacement character: a line feed or an escape in
// a file name misleads every listing and terminal that shows it.
std::string replaceControls(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) {
      out += kReplacement;
    } else if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
      out += kReplacement;
      ++i;
    } else {
      out += name[i];
    }
  }
  return out;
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
  return replaceControls(n);
}

Result<std::string> SaveArbitraryFileToDownloads(const std::string& name, const std::string& content) {
  const std::string folder = platform::DownloadsDir();
  if (folder.empty()) return Error{"USERPROFILE environment variable not set"};
  if (Status st = platform::CreateFolders(folder); !st.ok()) return st.error();
  const std::string file = DownloadFileName(name);
  const std::string path = platform::JoinPath(folder, file);
  if (Status st = platform::WriteWholeFile(path, content); !st.ok()) return st.error();
  return path;
}

}  // namespace vel::bank
