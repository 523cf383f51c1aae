// The raw text of parts of a JSON document, for readers that must keep what
// each part looked like as received (to hash it) after the document has been
// parsed. The scanner trusts the text to be valid JSON: call it only on text
// that json::Parse has accepted.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace vel::json {

// The elements of the array that `array_text` holds, as written (no
// surrounding blanks), in order.
std::vector<std::string_view> ArrayElementTexts(std::string_view array_text);

// The value of the object member with exactly this name, as written. When
// a name occurs more than once the last one counts, as with the parser.
std::optional<std::string_view> MemberValueText(std::string_view object_text, std::string_view name);

}  // namespace vel::json
