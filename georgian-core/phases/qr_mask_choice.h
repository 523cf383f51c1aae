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
#include <vector>

// Exported by the encoder library beside its public calls (its own tests use
// it): encodes with the given mask pattern instead of searching for one.
extern "C" QRcode* QRcode_encodeMask(QRinput* input, int mask);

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

// code: the symbol as the library encodes it with mask pattern 0 (data
// bytes with bit 0 dark and bit 7 on function modules); level: the error
// correction level it was encoded at. Returns the symbol with the mask
// pattern of lowest penalty applied (the lower pattern on a tie) and the
// format information written for that pattern and level.
QRModules RemaskWithLowestPenalty(const QRcode& code, QRecLevel level);

}  // namespace vel::phases
