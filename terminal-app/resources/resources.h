// Files compiled into the program at build time.
#pragma once

#include <cstddef>
#include <string_view>

namespace vel::resources {

extern const unsigned char kClientPage[];
extern const std::size_t kClientPage_size;
extern const unsigned char kTerminalIcon[];
extern const std::size_t kTerminalIcon_size;

// The page, one self-contained HTML document.
inline std::string_view ClientPage() {
  return {reinterpret_cast<const char*>(kClientPage), kClientPage_size};
}

// The terminal's icon: a Windows icon file of five PNG images (256, 64, 48,
// 32 and 16 pixels square).
inline std::string_view TerminalIcon() {
  return {reinterpret_cast<const char*>(kTerminalIcon), kTerminalIcon_size};
}

// The Windows build only: Debian's bundle of root certificates (PEM) as
// the build machine had it.
extern const unsigned char kCABundle[];
extern const std::size_t kCABundle_size;
inline std::string_view CABundle() { return {reinterpret_cast<const char*>(kCABundle), kCABundle_size}; }

}  // namespace vel::resources
