/*
 * Strips surrounding white space and an optional data-URL header from an upload, then decodes the
 * rest as standard base64.
 */
#include "phases/document_text.h"
#include "support/encoding.h"
#include "support/strings.h"

namespace vel::phases {

Result<std::string> decodeBase64Payload(std::string_view text) {
  std::string_view data = support::TrimSpace(text);
  // Browsers' data-URL readers prefix the media type: "data:...;base64,".
  if (const size_t comma = data.find(','); comma != std::string_view::npos &&
                                             support::Contains(data.substr(0, comma), "base64")) {
    // "data:text/plain;base64,QUJD" leaves "QUJD", which decodes to "ABC".
    data = data.substr(comma + 1);
  }
  return support::Base64StdDecode(data);
}

}  // namespace vel::phases
