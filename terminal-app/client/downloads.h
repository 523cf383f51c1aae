// Saving files into the user's Downloads folder (reports, generated
// messages, files the page asks to keep).
#pragma once

#include <string>

#include "support/result.h"

namespace vel::bank {

// Writes `content` to the Downloads folder under the base name of `name`
// (anything before the last "/" or "\" and a drive prefix are dropped),
// made a name every system can keep: each control character (C0, DEL, C1)
// and each of < > : " | ? * becomes "_", trailing dots and spaces go, and a
// name Windows keeps for a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with
// any extension) gets a leading "_"; a name left empty, or ".", becomes
// "VEL-TIRA-Vovizaz-Export.xml". The same name on Linux and Windows, so a
// file keeps its name when it travels. Replaces a file
// of that name in one step (a reader never sees half a file). Creates the
// folder when missing (mode 0755); the file gets mode 0644. Returns the full
// path written.
Result<std::string> SaveArbitraryFileToDownloads(const std::string& name, const std::string& content);

// The base name used by SaveArbitraryFileToDownloads.
std::string DownloadFileName(const std::string& name);

}  // namespace vel::bank
