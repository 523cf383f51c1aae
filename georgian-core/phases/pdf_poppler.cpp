// PDF text through poppler: real invoices carry their text in subset fonts
// with ToUnicode maps, hexadecimal glyph strings, object streams and
// cross-reference streams, all of which poppler resolves.
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>

#include "phases/document_text.h"
#include "support/strings.h"

namespace vel::phases {

namespace {

// poppler reports every oddity of a damaged file on standard error.
void silence(const std::string&, void*) {}

// Line feeds only, no form feeds or trailing blanks.
void appendLines(std::string_view page_text, std::string& out) {
  for (std::string_view rest = page_text; !rest.empty();) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    line = support::TrimRight(line, " \t\r\f");
    line = support::TrimLeft(line, "\f");
    out.append(line.data(), line.size());
    out.push_back('\n');
  }
}

}  // namespace

Result<std::string> extractTextWithPoppler(std::string_view bytes) {
  static const bool quiet = (poppler::set_debug_error_function(silence, nullptr), true);
  (void)quiet;
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return Error{"PDF cannot be read: too large"};
  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!doc) return Error{"PDF cannot be read: no document structure"};
  if (doc->is_locked()) return Error{kPDFLockedError};

  std::string out;
  const int pages = std::min(doc->pages(), kPDFPageLimit);
  for (int i = 0; i < pages && out.size() < kPartReadLimit; ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    if (!page) continue;
    const poppler::byte_array utf8 =
        page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
    appendLines(std::string_view(utf8.data(), utf8.size()), out);
  }
  if (out.size() > kPartReadLimit) out.resize(kPartReadLimit);
  return out;
}

}  // namespace vel::phases
