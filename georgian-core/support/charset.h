// Conversion between UTF-8 and the Windows-1251 (Cyrillic) code page, the
// encoding that accounting programs on Russian-language Windows still write
// their exchange files in. Conversion goes through the C library's iconv.
#pragma once

#include <string>
#include <string_view>

namespace vel::support {

// Windows-1251 bytes as UTF-8. The one byte the code page leaves undefined
// (0x98) becomes U+FFFD, so every input byte yields exactly one character
// and line breaks stay where they were.
std::string Windows1251ToUTF8(std::string_view bytes);

// UTF-8 text in Windows-1251; a character the code page lacks, and an
// invalid byte, become "?".
std::string UTF8ToWindows1251(std::string_view text);

}  // namespace vel::support
