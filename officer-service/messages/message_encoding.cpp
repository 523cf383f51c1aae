/*
 * Finds a message's encoding from its first bytes and turns the rest into UTF-8 through iconv.
 * DecodeMessageText asks declaredEncoding for a name: an empty one means the bytes are copied as
 * they are, past any byte-order mark, and any other name goes to convert.
 */
#include "messages/message_encoding.h"

#include <errno.h>
#include <iconv.h>

#include <regex>

#include "support/strings.h"

namespace vel::officer {

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// The encoding the document names, or "" for UTF-8.
std::string declaredEncoding(std::string_view bytes, size_t* skip) {
  *skip = 0;
  if (startsWith(bytes, "\xEF\xBB\xBF")) {
    *skip = 3;
    return {};
  }
  // The mark or the declaration's first characters tell UTF-16's byte order.
  if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, std::string_view("<\0?\0", 4))) return "UTF-16LE";
  // The explicit length of 4 is needed because these patterns contain zero bytes, at which a plain
  // literal would end.
  if (startsWith(bytes, "\xFE\xFF") || startsWith(bytes, std::string_view("\0<\0?", 4))) return "UTF-16BE";
  static const std::regex declaration(R"re(^<\?xml[^>]*?\sencoding\s*=\s*["']([A-Za-z][A-Za-z0-9._-]*)["'])re");
  // Only the first 256 bytes are searched, which bounds the regex work on a large message.
  const std::string head(bytes.substr(0, 256));
  std::smatch m;
  if (!std::regex_search(head, m, declaration)) return {};
  const std::string name = support::ToUpper(m[1].str());
  return name == "UTF-8" || name == "UTF8" ? std::string() : name;
}

Result<std::string> convert(std::string_view bytes, const std::string& from) {
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return Error{"unsupported encoding " + from};
  // Only a first guess: 100 input bytes get 216 bytes of room, and the loop doubles that when
  // iconv reports E2BIG.
  std::string out(bytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  size_t done = 0;
  Status failure;
  while (in_left > 0) {
    char* dst = out.data() + done;
    size_t out_left = out.size() - done;
    const size_t rc = iconv(cd, &in, &in_left, &dst, &out_left);
    // iconv has advanced in and in_left itself; done must be kept as an offset, because resize can
    // move the buffer and dst is rebuilt from it.
    done = out.size() - out_left;
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    failure = Error{"the message is not valid " + from + " text"};
    break;
  }
  iconv_close(cd);
  if (!failure) return failure.error();
  out.resize(done);
  // A byte-order mark the conversion kept is not part of the text.
  if (startsWith(out, "\xEF\xBB\xBF")) out.erase(0, 3);
  return out;
}

}  // namespace

Result<std::string> DecodeMessageText(std::string_view bytes) {
  size_t skip = 0;
  const std::string encoding = declaredEncoding(bytes, &skip);
  if (encoding.empty()) return std::string(bytes.substr(skip));
  return convert(bytes, encoding);
}

}  // namespace vel::officer
