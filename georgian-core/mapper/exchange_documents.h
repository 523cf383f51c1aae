// The payment documents of a 1C client-bank exchange file. Such a file opens
// with a header (format version, sender, period, one section per account)
// and then holds one section per document, from its "СекцияДокумент=<kind>"
// line to its "КонецДокумента" line. Reading the file as one key table would
// mix documents wherever a later one lacks a key an earlier one has.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vel::mapper {

// Exchange files come in UTF-8 or in the Windows-1251 code page; the section
// lines are looked for in the file's own encoding.
enum class ExchangeEncoding { kUTF8, kWindows1251 };

// A file whose bytes are valid UTF-8 is UTF-8; any other is Windows-1251,
// the code page 1C writes by default.
ExchangeEncoding ExchangeEncodingOf(std::string_view text);

// Part of a file in the file's encoding, as UTF-8.
std::string ExchangeTextAsUTF8(std::string_view part, ExchangeEncoding encoding);

struct ExchangeDocument {
  // From the opening line's first character to the closing line's last
  // (or to the end of the section when it is never closed): the document as
  // received, for its payload hash.
  std::string_view Text;
  // The lines between the opening and the closing line: its key lines.
  std::string_view Body;
};

// The document sections in file order. A section left open ends where the
// next one opens or at the end of the file. Lines outside sections (the
// header, "КонецФайла") belong to no document. No sections: empty.
std::vector<ExchangeDocument> split1CDocuments(std::string_view text, ExchangeEncoding encoding);

}  // namespace vel::mapper
