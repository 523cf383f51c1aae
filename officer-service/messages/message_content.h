// What makes two messages the same message. A terminal that exports a
// message again renders it anew, so an identical re-import may differ only
// in the group header's creation time (CreDtTm): it is the same message,
// answered as a duplicate, where any other difference under the same MsgId
// is another message.
#pragma once

#include <string>
#include <string_view>

namespace vel::officer {

// SHA-256 (hex) of the message text with the value of its first CreDtTm
// element (the group header's, which precedes every other) left out.
std::string MessageContentHash(std::string_view text);

}  // namespace vel::officer
