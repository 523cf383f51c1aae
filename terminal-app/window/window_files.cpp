/*
 * Builds the paths of the web view's folder and its icon; writing goes through windowIconPath, so
 * whoever asks for that path gets the file written here.
 */
#include "window/window_files.h"

#include "platform/platform.h"
#include "resources/resources.h"

namespace vel::app {

std::string webviewDataFolder() {
  return platform::JoinPath(platform::JoinPath(platform::LocalAppDataDir(), "VEL-TIRA"), "webview-georgia-core");
}

std::string windowIconPath(const std::string& data_folder) {
  return platform::JoinPath(data_folder, "icon-terminal-ge.ico");
}

void prepareWindowFiles(const std::string& data_folder) {
  (void)platform::CreateFolders(data_folder);
  const std::string_view icon = resources::TerminalIcon();
  // An empty built-in icon writes nothing and leaves a file already there.
  if (!icon.empty()) (void)platform::WriteWholeFile(windowIconPath(data_folder), std::string(icon));
}

}  // namespace vel::app
