#include "support/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "support/utf8.h"

namespace vel::support {

namespace {

constexpr std::string_view kReplacementUTF8 = "\xEF\xBF\xBD";  // U+FFFD

// One conversion descriptor per call: iconv keeps shift state in it, so it
// cannot be shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts everything; at an input sequence that cannot be converted,
  // `replacement` is written and the input moves on by `skip(input)` bytes.
  template <class Skip>
  std::string Run(std::string_view in, size_t growth, std::string_view replacement, Skip skip) {
    std::string out(in.size() * growth + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    while (src_left > 0) {
      if (iconv(cd_, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        const size_t used = out.size() - dst_left;
        out.resize(out.size() * 2);
        dst = out.data() + used;
        dst_left = out.size() - used;
        continue;
      }
      // EILSEQ or EINVAL: an unconvertible or truncated sequence.
      if (dst_left < replacement.size()) {
        const size_t used = out.size() - dst_left;
        out.resize(out.size() * 2 + replacement.size());
        dst = out.data() + used;
        dst_left = out.size() - used;
      }
      dst = std::copy(replacement.begin(), replacement.end(), dst);
      dst_left -= replacement.size();
      const size_t n = std::min(src_left, skip(std::string_view(src, src_left)));
      src += n;
      src_left -= n;
    }
    out.resize(out.size() - dst_left);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string Windows1251ToUTF8(std::string_view bytes) {
  Converter c("UTF-8", "WINDOWS-1251");
  if (!c.ok()) return ToValidUTF8(bytes);
  // Cyrillic letters take two bytes in UTF-8, a few symbols three.
  return c.Run(bytes, 2, kReplacementUTF8, [](std::string_view) { return size_t{1}; });
}

std::string UTF8ToWindows1251(std::string_view text) {
  Converter c("WINDOWS-1251", "UTF-8");
  if (!c.ok()) return std::string(text);
  return c.Run(text, 1, "?", [](std::string_view rest) { return DecodeRune(rest).width; });
}

}  // namespace vel::support
