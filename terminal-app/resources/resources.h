// Files compiled into the program at build time.
#pragma once

#include <cstddef>
#include <string_view>

namespace vel::resources {

extern const unsigned char kClientPage[];
extern const std::size_t kClientPage_size;

// The page, one self-contained HTML document.
inline std::string_view ClientPage() {
  return {reinterpret_cast<const char*>(kClientPage), kClientPage_size};
}

}  // namespace vel::resources
