// Text at the Windows system boundary: the program keeps UTF-8 inside and
// hands the system UTF-16 (paths, environment, command line, messages).
// Only the Windows build compiles and uses these.
#pragma once

#include <string>
#include <string_view>

namespace vel::sys {

// UTF-8 to UTF-16; invalid bytes become U+FFFD.
std::wstring WideFromUTF8(std::string_view text);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string UTF8FromWide(std::wstring_view text);
// The system's text for an error code (GetLastError, WSAGetLastError),
// without its closing line break.
std::string SystemMessage(unsigned long code);

}  // namespace vel::sys
