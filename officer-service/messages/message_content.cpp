/*
 * Hashes a message with the value of its first CreDtTm cut out and both tags kept; text without
 * that element is hashed whole.
 */
#include "messages/message_content.h"

#include <regex>
#include <string>

#include "queue/audit_log.h"

namespace vel::officer {

std::string MessageContentHash(std::string_view text) {
  static const std::regex creation_time("<([A-Za-z_][\\w.-]*:)?CreDtTm>[^<]*<");
  const std::string s(text);
  std::smatch m;
  if (!std::regex_search(s, m, creation_time)) return queue::GenerateSHA256(s);
  const size_t value_start = static_cast<size_t>(m.position(0)) + m.str(0).find('>') + 1;
  // The match ends on the closing tag's "<", so stepping back one keeps it.
  const size_t value_end = static_cast<size_t>(m.position(0) + m.length(0)) - 1;
  return queue::GenerateSHA256(s.substr(0, value_start) + s.substr(value_end));
}

}  // namespace vel::officer
