#include "client/downloads.h"

#include <cctype>
#include <string>

#include "platform/platform.h"
#include "support/strings.h"

namespace vel::bank {

namespace {

constexpr const char* kDefaultExportName = "VEL-TIRA-Vovizaz-Export.xml";
constexpr char kReplacement = '_';

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, written C2 80 to
// C2 9F) each become one replacement character: a line feed or an escape in
// a file name misleads every listing and terminal that shows it. So do the
// characters Windows refuses in a name.
std::string replaceRefused(std::string_view name) {
  constexpr std::string_view kRefusedByWindows = "<>:\"|?*";
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || kRefusedByWindows.find(name[i]) != std::string_view::npos) {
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

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices on Windows whatever
// extension follows (and whatever spaces end the stem): "NUL.xml" opens the
// null device.
bool isDeviceName(std::string_view name) {
  std::string stem(support::TrimRight(name.substr(0, name.find('.')), " "));
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
         stem[3] <= '9';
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
  // Windows drops trailing dots and spaces, so a name that ends in them
  // would be saved under another one.
  n = support::TrimRight(n, ". ");
  if (n.empty()) return kDefaultExportName;
  std::string file = replaceRefused(n);
  return isDeviceName(file) ? "_" + file : file;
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
