/*
 * Turns a payload into a 29 x 29 module picture and writes it out as SVG. One Grid is shared by
 * all steps: the fixed patterns go in first and mark their modules as reserved, then the data pass
 * fills whatever is left, so it has to run last. The output loop looks only at the dark half of
 * the grid.
 */
#include "phases/qr_symbol.h"

#include <zlib.h>

#include <array>
#include <cstdint>

namespace vel::phases {

namespace {

constexpr int kSize = 29;
constexpr int kQuietZone = 2;
constexpr std::string_view kEmptyPayload = "VEL-TIRA-VOVIZAZ";

// A module can be reserved yet light: both arrays start as false, and the separators beside the
// finders are reserved without ever being set dark.
struct Grid {
  std::array<std::array<bool, kSize>, kSize> reserved{};
  std::array<std::array<bool, kSize>, kSize> dark{};
};

// A finder pattern: its 8 x 8 corner area (with the separator) is reserved;
// in the 7 x 7 square the outer ring and the central 3 x 3 block are dark.
void placeFinder(Grid& g, int area_row, int area_col, int square_row, int square_col) {
  for (int r = area_row; r < area_row + 8; ++r) {
    for (int c = area_col; c < area_col + 8; ++c) g.reserved[r][c] = true;
  }
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 7; ++j) {
      const bool ring = i == 0 || i == 6 || j == 0 || j == 6;
      const bool centre = i >= 2 && i <= 4 && j >= 2 && j <= 4;
      g.dark[square_row + i][square_col + j] = ring || centre;
    }
  }
}

void placeAlignment(Grid& g) {
  for (int r = 20; r <= 24; ++r) {
    for (int c = 20; c <= 24; ++c) {
      g.reserved[r][c] = true;
      g.dark[r][c] = r == 20 || r == 24 || c == 20 || c == 24 || (r == 22 && c == 22);
    }
  }
}

void placeTiming(Grid& g) {
  // The strips run only between the finder areas, which end at 7 and start again at 21.
  for (int k = 8; k <= 20; ++k) {
    g.reserved[6][k] = g.reserved[k][6] = true;
    g.dark[6][k] = g.dark[k][6] = k % 2 == 0;
  }
}

// Every free module, row by row, is a payload bit (repeating, least
// significant bit first) XOR a bit of the payload's CRC-32.
void placeData(Grid& g, std::string_view bytes) {
  const uint32_t h = static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  const size_t n = bytes.size();
  // Counts free modules only, so the bit stream continues across reserved ones. The modulo below
  // needs at least one byte, which the caller ensures by replacing an empty payload.
  size_t c = 0;
  for (int row = 0; row < kSize; ++row) {
    for (int col = 0; col < kSize; ++col) {
      if (g.reserved[row][col]) continue;
      const auto byte = static_cast<unsigned char>(bytes[(c / 8) % n]);
      const bool data_bit = (byte >> (c % 8)) & 1U;
      // The mask is constant along each anti-diagonal and uses CRC bits 0 to 23. The first free
      // module, row 0 column 8, takes bit 0 of the first byte XOR CRC bit 8.
      const bool mask_bit = (h >> ((row + col) % 24)) & 1U;
      g.dark[row][col] = data_bit != mask_bit;
      ++c;
    }
  }
}

}  // namespace

std::string BuildQRCodeSVG(std::string_view payload) {
  Grid g;
  placeFinder(g, 0, 0, 0, 0);
  // Columns 21 to 28 are reserved but the square starts at 22, which leaves column 21 as the light
  // separator.
  placeFinder(g, 0, 21, 0, 22);
  placeFinder(g, 21, 0, 22, 0);
  placeAlignment(g);
  placeTiming(g);
  placeData(g, payload.empty() ? kEmptyPayload : payload);

  std::string out =
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 33 33" width="148" height="148" )"
      R"(shape-rendering="crispEdges"><rect width="33" height="33" fill="#ffffff" rx="2"/><g fill="#0d1117">)";
  // Assumes half the modules are dark at 48 characters each; a rect needs at most 42. A darker
  // picture merely makes the string grow again.
  out.reserve(out.size() + 48 * kSize * kSize / 2 + 16);
  for (int row = 0; row < kSize; ++row) {
    for (int col = 0; col < kSize; ++col) {
      if (!g.dark[row][col]) continue;
      out += "<rect x=\"";
      out += std::to_string(col + kQuietZone);
      out += "\" y=\"";
      out += std::to_string(row + kQuietZone);
      out += "\" width=\"1\" height=\"1\"/>";
    }
  }
  out += "</g></svg>";
  return out;
}

}  // namespace vel::phases
