#include "phases/qr_code.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "phases/qr_mask_choice.h"

namespace vel::phases {

namespace {

constexpr int kQuietZone = 4;
constexpr int kPixelsPerModule = 4;
constexpr QRecLevel kLevel = QR_ECLEVEL_M;

// The first module at or after col whose colour is dark (or light), or
// width when there is none.
int nextModule(const QRLine& line, int col, int width, bool dark) {
  for (int w = col / 64; w < static_cast<int>(line.size()) && 64 * w < width; ++w) {
    uint64_t word = dark ? line[w] : ~line[w];
    if (w == col / 64) word &= ~uint64_t{0} << (col % 64);
    if (word != 0) return std::min(width, 64 * w + __builtin_ctzll(word));
  }
  return width;
}

char* writeInt(char* to, int value) { return std::to_chars(to, to + 12, value).ptr; }

// Each horizontal run of dark modules becomes one closed rectangle of the
// path: "M<x> <y>h<run>v1h-<run>z".
void appendRuns(std::string& out, const QRModules& code) {
  const int width = code.width;
  char rectangle[64];
  for (int row = 0; row < width; ++row) {
    const QRLine& modules = code.rows[row];
    for (int col = nextModule(modules, 0, width, true); col < width;) {
      const int end = nextModule(modules, col, width, false);
      const int run = end - col;
      char* to = rectangle;
      *to++ = 'M';
      to = writeInt(to, col + kQuietZone);
      *to++ = ' ';
      to = writeInt(to, row + kQuietZone);
      *to++ = 'h';
      to = writeInt(to, run);
      to = std::copy_n("v1h-", 4, to);
      to = writeInt(to, run);
      *to++ = 'z';
      out.append(rectangle, static_cast<size_t>(to - rectangle));
      col = nextModule(modules, end, width, true);
    }
  }
}

}  // namespace

Result<std::string> BuildScannableQRCodeSVG(std::string_view payload) {
  if (payload.empty()) return Error{"payment QR payload is empty"};
  if (payload.size() > kEPCPayloadByteLimit) {
    return Error{"payment QR payload is " + std::to_string(payload.size()) + " bytes, over the EPC limit of " +
                 std::to_string(kEPCPayloadByteLimit)};
  }
  // The library's own mask search is replaced by ours: same symbol, a
  // fraction of the time.
  Result<QRModules> symbol = EncodeQRSymbol(payload, kLevel);
  if (!symbol.ok()) return symbol.error();
  const QRModules& code = *symbol;

  const std::string side = std::to_string(code.width + 2 * kQuietZone);
  const std::string pixels = std::to_string((code.width + 2 * kQuietZone) * kPixelsPerModule);
  std::string out;
  out.reserve(256 + static_cast<size_t>(code.width) * code.width * 4);
  out += R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 )" + side + ' ' + side + R"(" width=")" + pixels +
         R"(" height=")" + pixels + R"(" shape-rendering="crispEdges"><rect width=")" + side + R"(" height=")" + side +
         R"(" fill="#ffffff"/><path fill="#000000" d=")";
  appendRuns(out, code);
  out += R"("/></svg>)";
  return out;
}

}  // namespace vel::phases
