// A message's bytes as the text they stand for. A pain.001 may come in any
// encoding its XML declaration names (ISO-8859-1, UTF-16 with its byte-order
// mark, ...); the book keeps and shows every message as UTF-8, decoded once
// here, with its declaration left as the sender wrote it.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace vel::officer {

// The message as UTF-8: the encoding comes from a byte-order mark, else from
// the declaration (none: UTF-8). UTF-8 input comes back unchanged but for a
// byte-order mark; an unknown encoding or bytes that are not text in the
// named one are errors.
Result<std::string> DecodeMessageText(std::string_view bytes);

}  // namespace vel::officer
