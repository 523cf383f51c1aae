/*
 * Converts text with two system calls each way: the first, given no buffer, measures the result,
 * and the second fills a string of exactly that length.
 */
#include "window/win32_text.h"

#include <windows.h>

namespace vel::app {

std::optional<std::wstring> WidenUTF8(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  // The system call fails on a length of zero, so without this an empty text would come back as
  // nothing.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring out(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), wide);
  return out;
}

std::string NarrowUTF16(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int narrow = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  // To the caller, a failed conversion looks the same as an empty text.
  if (narrow <= 0) return std::string();
  std::string out(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), narrow, nullptr, nullptr);
  return out;
}

}  // namespace vel::app
