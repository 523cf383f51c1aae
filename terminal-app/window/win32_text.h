// Text at the Windows boundary: the terminal keeps UTF-8 inside and hands
// the system UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vel::app {

// The UTF-16 form of a UTF-8 text; nothing when the text is not valid UTF-8
// or holds a zero character (it could not be passed as a zero-terminated
// string).
std::optional<std::wstring> WidenUTF8(std::string_view text);

// The UTF-8 form of a UTF-16 text; unpaired surrogates become U+FFFD.
std::string NarrowUTF16(std::wstring_view text);

}  // namespace vel::app
