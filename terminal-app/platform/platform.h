// The platform layer: every call that differs between operating systems goes
// through these few functions. The terminal is specified for Windows; this
// build implements them for Linux (xdg-open, HOME and XDG folders).
#pragma once

#include <string>

namespace vel::platform {

// Asks the desktop to open a URL in the default browser. The helper program
// is started and not waited for; a failure to start it is ignored.
void OpenURL(const std::string& url);

// The user's profile folder: USERPROFILE when set, else HOME; "" when
// neither is set.
std::string UserProfileDir();

// The user's Downloads folder: the profile folder followed by "Downloads";
// "" when there is no profile folder.
std::string DownloadsDir();

// The local application-data folder: LOCALAPPDATA when set, else
// XDG_DATA_HOME, else ~/.local/share.
std::string LocalAppDataDir();

// Joins path elements with the platform's separator.
std::string JoinPath(const std::string& a, const std::string& b);

}  // namespace vel::platform
