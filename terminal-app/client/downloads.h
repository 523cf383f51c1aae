// Saving files into the user's Downloads folder (reports, generated
// messages, files the page asks to keep).
#pragma once

#include <string>

#include "support/result.h"

namespace vel::bank {

// Writes `content` to the Downloads folder under the base name of `name`
// (anything before the last "/" or "\" and a drive prefix are dropped, and
// every control character, C0, DEL or C1, becomes "_"; an empty name or "."
// becomes "VEL-TIRA-Vovizaz-Export.xml"), replacing a file
// of that name in one step (a reader never sees half a file). Creates the
// folder when missing (mode 0755); the file gets mode 0644. Returns the full
// path written.
Result<std::string> SaveArbitraryFileToDownloads(const std::string& name, const std::string& content);

// The base name used by SaveArbitraryFileToDownloads.
std::string DownloadFileName(const std::string& name);

}  // namespace vel::bank
