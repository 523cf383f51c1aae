// The mask step of QR encoding, done on bit rows. The encoder library tries
// all eight mask patterns module by module and scores each (runs, 2 x 2
// blocks, finder-like patterns, dark share); that loop costs more than the
// rest of the payment's documents together. Here the same scores are taken
// over 64-bit words of a row or a column, so the symbol that comes out is
// the one the library would have chosen, module for module.
#pragma once

#include <qrencode.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace vel::phases {

// Widest symbol (version 40) and the words that hold one of its lines.
inline constexpr int kQRMaxWidth = 177;
using QRLine = std::array<uint64_t, 3>;

// A finished symbol: bit x of rows[y] is the module in column x of row y,
// set when it is dark. Bits at and beyond width are clear.
struct QRModules {
  int width = 0;
  int mask = 0;
  std::vector<QRLine> rows;
};

// The payload in byte mode at the given level, in the smallest version that
// holds it: the symbol the library's QRcode_encodeData gives, module for
// module, with its mask search done here. Errors: the library refusing the
// payload (its errno text).
Result<QRModules> EncodeQRSymbol(std::string_view payload, QRecLevel level);

}  // namespace vel::phases
