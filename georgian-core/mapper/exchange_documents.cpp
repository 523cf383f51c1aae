/*
 * Cuts an exchange file into its document sections without copying or converting it. The caller
 * determines the encoding first and passes it to the splitter, which compares lines with markers
 * in that same encoding; the pieces can be converted to UTF-8 afterwards. The results are views
 * into the caller's text, which must outlive them.
 */
#include "mapper/exchange_documents.h"

#include <string>

#include "support/charset.h"
#include "support/strings.h"
#include "support/utf8.h"

namespace vel::mapper {

namespace {

struct SectionMarkers {
  std::string open;   // the key of the opening line
  std::string close;  // the whole closing line
};

const SectionMarkers& markersFor(ExchangeEncoding encoding) {
  static const SectionMarkers utf8{"СекцияДокумент", "КонецДокумента"};
  // Converted once from the UTF-8 pair, so lines can be compared byte by byte in either encoding.
  static const SectionMarkers cp1251{support::UTF8ToWindows1251(utf8.open), support::UTF8ToWindows1251(utf8.close)};
  return encoding == ExchangeEncoding::kWindows1251 ? cp1251 : utf8;
}

// "СекцияДокумент=Платежное поручение", or the key alone.
bool opensSection(std::string_view line, const SectionMarkers& m) {
  if (!support::HasPrefix(line, m.open)) return false;
  const std::string_view rest = support::TrimLeftSpace(line.substr(m.open.size()));
  // Rejects longer keys that merely begin with the marker, such as "СекцияДокументы=1".
  return rest.empty() || rest.front() == '=';
}

}  // namespace

ExchangeEncoding ExchangeEncodingOf(std::string_view text) {
  // Pure ASCII text is valid UTF-8 and counts as such.
  return support::ValidUTF8(text) ? ExchangeEncoding::kUTF8 : ExchangeEncoding::kWindows1251;
}

std::string ExchangeTextAsUTF8(std::string_view part, ExchangeEncoding encoding) {
  return encoding == ExchangeEncoding::kWindows1251 ? support::Windows1251ToUTF8(part) : std::string(part);
}

std::vector<ExchangeDocument> split1CDocuments(std::string_view text, ExchangeEncoding encoding) {
  const SectionMarkers& m = markersFor(encoding);
  std::vector<ExchangeDocument> documents;
  const char* base = text.data();
  const char* open_start = nullptr;  // the open section's first character
  const char* body_start = nullptr;
  const char* last_end = nullptr;  // end of the open section's last non-blank line
  auto finish = [&](const char* body_end, const char* text_end) {
    documents.push_back({std::string_view(open_start, static_cast<size_t>(text_end - open_start)),
                         std::string_view(body_start, static_cast<size_t>(body_end - body_start))});
    // Null means that no section is open.
    open_start = nullptr;
  };

  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = support::TrimSpace(text.substr(start, end - start));
    const size_t line_start = start;
    start = end + 1;
    if (line.empty()) continue;
    if (opensSection(line, m)) {
      // An unclosed section's Text stops at its last non-blank line, while its Body runs up to the
      // new opening line.
      if (open_start != nullptr) finish(base + line_start, last_end);
      open_start = line.data();
      // Points at the line break, or at the end of the text when none follows, so Body may be
      // empty but stays in range.
      body_start = base + end;
      last_end = line.data() + line.size();
      continue;
    }
    if (open_start == nullptr) continue;
    if (line == m.close) {
      finish(base + line_start, line.data() + line.size());
      continue;
    }
    last_end = line.data() + line.size();
  }
  if (open_start != nullptr) finish(base + text.size(), last_end);
  return documents;
}

}  // namespace vel::mapper
