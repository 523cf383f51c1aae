#include "phases/qr_mask_choice.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <limits>

// Exported by the encoder library beside its public calls (its own tests use
// it): encodes with the given mask pattern instead of searching for one.
extern "C" QRcode* QRcode_encodeMask(QRinput* input, int mask);

namespace vel::phases {

namespace {

constexpr int kMasks = 8;
constexpr int kWords = 3;
using Lines = std::array<QRLine, kQRMaxWidth>;

// Whether mask pattern m flips the module in row y, column x (the eight
// conditions of the QR standard, i = row, j = column).
constexpr bool flips(int m, int x, int y) {
  switch (m) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (y / 2 + x / 3) % 2 == 0;
    case 5: return (x * y) % 2 + (x * y) % 3 == 0;
    case 6: return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    default: return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
  }
}

void setBit(QRLine& line, int at, bool on) {
  const uint64_t bit = uint64_t{1} << (at % 64);
  if (on) {
    line[at / 64] |= bit;
  } else {
    line[at / 64] &= ~bit;
  }
}

// Set bits of a word; the plain x86-64 target has no POPCNT instruction and
// the compiler's fallback is a library call.
int ones(uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ULL);
  v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
}

bool getBit(const QRLine& line, int at) { return ((line[at / 64] >> (at % 64)) & 1U) != 0; }

// The flip patterns of the eight masks, by row and by column; they do not
// depend on the symbol's width.
struct FlipTables {
  std::array<Lines, kMasks> byRow{};
  std::array<Lines, kMasks> byColumn{};
  FlipTables() {
    for (int m = 0; m < kMasks; ++m) {
      for (int y = 0; y < kQRMaxWidth; ++y) {
        for (int x = 0; x < kQRMaxWidth; ++x) {
          if (!flips(m, x, y)) continue;
          setBit(byRow[m][y], x, true);
          setBit(byColumn[m][x], y, true);
        }
      }
    }
  }
};

const FlipTables& flipTables() {
  static const FlipTables tables;
  return tables;
}

// Bit x of the result is bit x - 1 of line.
QRLine shiftUp(const QRLine& line) {
  return {line[0] << 1, (line[1] << 1) | (line[0] >> 63), (line[2] << 1) | (line[1] >> 63)};
}

QRLine firstBits(int count) {
  QRLine out{};
  for (int w = 0; w < kWords; ++w) {
    const int bits = count - 64 * w;
    if (bits >= 64) {
      out[w] = ~uint64_t{0};
    } else if (bits > 0) {
      out[w] = (uint64_t{1} << bits) - 1;
    }
  }
  return out;
}

// The 15-bit format information for a level and mask: five data bits (the
// level's indicator, then the mask), ten BCH check bits, XOR 0x5412.
unsigned formatInformation(QRecLevel level, int mask) {
  unsigned indicator = 0;  // M
  switch (level) {
    case QR_ECLEVEL_L: indicator = 1; break;
    case QR_ECLEVEL_Q: indicator = 3; break;
    case QR_ECLEVEL_H: indicator = 2; break;
    default: break;
  }
  const unsigned data = (indicator << 3) | static_cast<unsigned>(mask);
  unsigned rest = data << 10;
  for (int bit = 14; bit >= 10; --bit) {
    if ((rest >> bit) & 1U) rest ^= 0x537U << (bit - 10);
  }
  return ((data << 10) | rest) ^ 0x5412U;
}

struct Module {
  int row;
  int col;
  int bit;  // of the format information
};

// Where each format bit goes: twice, around the top-left finder and split
// between the other two.
std::array<Module, 30> formatModules(int width) {
  std::array<Module, 30> out{};
  int n = 0;
  for (int i = 0; i < 8; ++i) {
    out[n++] = {8, width - 1 - i, i};
    out[n++] = {i < 6 ? i : i + 1, 8, i};
  }
  for (int i = 0; i < 7; ++i) {
    out[n++] = {width - 7 + i, 8, 8 + i};
    out[n++] = {8, i == 0 ? 7 : 6 - i, 8 + i};
  }
  return out;
}

// Penalties for runs of five or more modules of one colour and for the
// 1:1:3:1:1 finder-like pattern with four light modules beside it, scored
// on one row or column the way the encoder scores it: its run lengths, with
// a run of -1 in front when the line starts dark so that even places hold
// light runs.
int runPenalty(const QRLine& line, const QRLine& inside, int width) {
  int runs[kQRMaxWidth + 2];
  int length = 0;
  if (getBit(line, 0)) runs[length++] = -1;
  QRLine changes = shiftUp(line);
  int previous = 0;
  for (int w = 0; w < kWords; ++w) {
    uint64_t word = (changes[w] ^ line[w]) & inside[w];
    if (w == 0) word &= ~uint64_t{1};
    while (word != 0) {
      const int at = 64 * w + __builtin_ctzll(word);
      runs[length++] = at - previous;
      previous = at;
      word &= word - 1;
    }
  }
  runs[length++] = width - previous;

  int penalty = 0;
  for (int i = 0; i < length; ++i) penalty += runs[i] >= 5 ? runs[i] - 2 : 0;  // 3 + (run - 5)
  // Dark runs sit at odd places. A dark run three times the dark run two
  // places before it, with the runs between and after all that long, is the
  // pattern; compared without branching, as almost no line has one.
  for (int i = 3; i < length - 2; i += 2) {
    const int unit = runs[i - 2];
    const bool pattern = (runs[i] == 3 * unit) & (runs[i - 1] == unit) & (runs[i + 1] == unit) & (runs[i + 2] == unit);
    if (pattern && (i == 3 || runs[i - 3] >= 4 * unit || i + 4 >= length || runs[i + 3] >= 4 * unit)) penalty += 40;
  }
  return penalty;
}

// Three points for every 2 x 2 block of one colour.
int blockPenalty(const Lines& rows, const QRLine& inside, int width) {
  int blocks = 0;
  for (int y = 1; y < width; ++y) {
    const QRLine& above = rows[y - 1];
    const QRLine& row = rows[y];
    QRLine sameVertically{};
    for (int w = 0; w < kWords; ++w) sameVertically[w] = ~(above[w] ^ row[w]);
    const QRLine leftVertically = shiftUp(sameVertically);
    const QRLine left = shiftUp(row);
    for (int w = 0; w < kWords; ++w) {
      uint64_t block = sameVertically[w] & leftVertically[w] & ~(row[w] ^ left[w]) & inside[w];
      if (w == 0) block &= ~uint64_t{1};
      blocks += ones(block);
    }
  }
  return 3 * blocks;
}

// The whole penalty, or any figure at or above limit once the sum reaches
// it (every part adds, so such a mask can no longer be the lowest).
int penalty(const Lines& rows, const Lines& columns, const QRLine& inside, int width, int limit) {
  int dark = 0;
  for (int y = 0; y < width; ++y) {
    for (uint64_t word : rows[y]) dark += ones(word);
  }
  // The dark share in whole percent, rounded, then ten points per five
  // percent away from half.
  const int area = width * width;
  const int percent = (200 * dark + area) / area / 2;
  int score = std::abs(percent - 50) / 5 * 10;
  score += blockPenalty(rows, inside, width);
  for (int i = 0; i < width && score < limit; ++i) {
    score += runPenalty(rows[i], inside, width) + runPenalty(columns[i], inside, width);
  }
  return score;
}

// code: the symbol as the library encodes it with mask pattern 0 (data
// bytes with bit 0 dark and bit 7 on function modules). Returns it with the
// mask pattern of lowest penalty applied (the lower pattern on a tie) and
// the format information written for that pattern and level.
QRModules remaskWithLowestPenalty(const QRcode& code, QRecLevel level) {
  const int width = code.width;
  const FlipTables& flip = flipTables();
  const QRLine inside = firstBits(width);

  // The unmasked symbol, by row and by column, and where its data modules
  // (the only ones a mask flips) are.
  Lines rows{}, columns{}, dataRows{}, dataColumns{};
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char module = code.data[y * width + x];
      const bool data = (module & 0x80U) == 0;
      const bool dark = ((module & 1U) != 0) != (data && flips(0, x, y));
      if (data) {
        setBit(dataRows[y], x, true);
        setBit(dataColumns[x], y, true);
      }
      if (dark) {
        setBit(rows[y], x, true);
        setBit(columns[x], y, true);
      }
    }
  }
  const std::array<Module, 30> format = formatModules(width);

  Lines candidateRows{}, candidateColumns{};
  QRModules best;
  best.width = width;
  int lowest = 0;
  for (int m = 0; m < kMasks; ++m) {
    for (int i = 0; i < width; ++i) {
      for (int w = 0; w < kWords; ++w) {
        candidateRows[i][w] = rows[i][w] ^ (dataRows[i][w] & flip.byRow[m][i][w]);
        candidateColumns[i][w] = columns[i][w] ^ (dataColumns[i][w] & flip.byColumn[m][i][w]);
      }
    }
    const unsigned info = formatInformation(level, m);
    for (const Module& f : format) {
      const bool dark = ((info >> f.bit) & 1U) != 0;
      setBit(candidateRows[f.row], f.col, dark);
      setBit(candidateColumns[f.col], f.row, dark);
    }
    const int score =
        penalty(candidateRows, candidateColumns, inside, width, m == 0 ? std::numeric_limits<int>::max() : lowest);
    if (m == 0 || score < lowest) {
      lowest = score;
      best.mask = m;
      best.rows.assign(candidateRows.begin(), candidateRows.begin() + width);
    }
  }
  return best;
}

struct inputDeleter {
  void operator()(QRinput* input) const { QRinput_free(input); }
};
struct codeDeleter {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

Result<QRModules> EncodeQRSymbol(std::string_view payload, QRecLevel level) {
  // Version 0 asks for the smallest version that holds the data; byte mode
  // takes the payload as 8-bit bytes whatever they are.
  errno = 0;
  std::unique_ptr<QRinput, inputDeleter> input(QRinput_new2(0, level));
  if (!input || QRinput_append(input.get(), QR_MODE_8, static_cast<int>(payload.size()),
                               reinterpret_cast<const unsigned char*>(payload.data())) != 0) {
    return Error{std::string("QR encoder refused the payload: ") + std::strerror(errno)};
  }
  std::unique_ptr<QRcode, codeDeleter> masked(QRcode_encodeMask(input.get(), 0));
  if (!masked) return Error{std::string("QR encoder refused the payload: ") + std::strerror(errno)};
  return remaskWithLowestPenalty(*masked, level);
}

}  // namespace vel::phases
