// The platform layer: every call that differs between operating systems goes
// through these few functions, implemented once per system and picked by the
// build: platform_linux.cpp (xdg-open, HOME and XDG folders) and
// platform_windows.cpp (rundll32, USERPROFILE and LOCALAPPDATA, UTF-16 at
// the system's calls). Paths are UTF-8 on both.
#pragma once

#include <cstddef>
#include <string>

#include "support/result.h"

namespace vel::platform {

// Asks the desktop to open a URL in the default browser. The helper program
// is started and not waited for; a failure to start it is ignored.
void OpenURL(const std::string& url);

// The user's profile folder: USERPROFILE when set, else HOME; "" when
// neither is set.
std::string UserProfileDir();

// The user's Downloads folder: on Windows the shell's known folder (where
// the user may have moved it) while USERPROFILE names the user's own
// profile; otherwise the profile folder followed by "Downloads". "" when
// there is no profile folder.
std::string DownloadsDir();

// The local application-data folder: LOCALAPPDATA when set, else
// XDG_DATA_HOME, else ~/.local/share.
std::string LocalAppDataDir();

// Joins path elements with the platform's separator.
std::string JoinPath(const std::string& a, const std::string& b);

// Creates a folder and its missing parents (mode 0755), as `mkdir -p` does.
Status CreateFolders(const std::string& path);

// Writes a whole file (mode 0644 under the umask) through a temporary file
// beside it that then replaces it in one step, so a reader never sees half a
// file and two writers at once leave one whole version.
Status WriteWholeFile(const std::string& path, const std::string& content);

// A hint that a large buffer is about to be written from start to end (an
// answer of tens of megabytes): the system may back it with large memory
// pages instead of taking a fault for every small page. Nothing changes
// when the hint is not taken.
void AdviseLargeWrite(void* data, size_t size);

// Raises the process's limit of open descriptors (sockets, files) to the
// most the system allows it, and returns the limit then in force.
size_t RaiseDescriptorLimit();

// Names the calling thread for tools that watch the process (a debugger,
// the soak); nothing changes where names are not kept.
void NameCurrentThread(const char* name);

}  // namespace vel::platform
