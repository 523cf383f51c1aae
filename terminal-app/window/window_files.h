// The files of the native window: the web view's data folder (local storage,
// cookies and cache of the page, so its settings and journal outlive the
// process) and the icon file beside them.
#pragma once

#include <string>

namespace vel::app {

// The local application-data folder + "VEL-TIRA" + "webview-georgia-core".
std::string webviewDataFolder();

// "icon-terminal-ge.ico" in the data folder.
std::string windowIconPath(const std::string& data_folder);

// Creates the data folder with its parents and writes the built-in icon into
// it. Failures are silent: the window then opens without a lasting profile
// or with its default icon.
void prepareWindowFiles(const std::string& data_folder);

}  // namespace vel::app
