#include "phases/qr_code.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "phases/qr_mask_choice.h"

// Exported by the library beside its public calls (its test suite uses it):
// encodes with the given mask pattern instead of searching for one.
extern "C" QRcode* QRcode_encodeMask(QRinput* input, int mask);

namespace vel::phases {

namespace {

constexpr int kQuietZone = 4;
constexpr int kPixelsPerModule = 4;
constexpr QRecLevel kLevel = QR_ECLEVEL_M;

struct qrcodeDeleter {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

void appendInt(std::string& out, int value) { out += std::to_string(value); }

// Each horizontal run of dark modules becomes one closed rectangle of the
// path: "M<x> <y>h<run>v1h-<run>z".
void appendRuns(std::string& out, const QRModules& code) {
  const int width = code.width;
  for (int row = 0; row < width; ++row) {
    const QRLine& modules = code.rows[row];
    const auto dark = [&](int col) { return ((modules[col / 64] >> (col % 64)) & 1U) != 0; };
    for (int col = 0; col < width;) {
      if (!dark(col)) {
        ++col;
        continue;
      }
      int run = 1;
      while (col + run < width && dark(col + run)) ++run;
      out += 'M';
      appendInt(out, col + kQuietZone);
      out += ' ';
      appendInt(out, row + kQuietZone);
      out += 'h';
      appendInt(out, run);
      out += "v1h-";
      appendInt(out, run);
      out += 'z';
      col += run;
    }
  }
}

struct inputDeleter {
  void operator()(QRinput* input) const { QRinput_free(input); }
};

}  // namespace

Result<std::string> BuildScannableQRCodeSVG(std::string_view payload) {
  if (payload.empty()) return Error{"payment QR payload is empty"};
  if (payload.size() > kEPCPayloadByteLimit) {
    return Error{"payment QR payload is " + std::to_string(payload.size()) + " bytes, over the EPC limit of " +
                 std::to_string(kEPCPayloadByteLimit)};
  }
  // Version 0 asks for the smallest version that holds the data; byte mode
  // takes the payload as 8-bit bytes whatever they are. The library's own
  // mask search is replaced by ours (same choice, a fraction of the time):
  // it encodes with pattern 0, RemaskWithLowestPenalty picks the pattern.
  errno = 0;
  std::unique_ptr<QRinput, inputDeleter> input(QRinput_new2(0, kLevel));
  if (!input || QRinput_append(input.get(), QR_MODE_8, static_cast<int>(payload.size()),
                               reinterpret_cast<const unsigned char*>(payload.data())) != 0) {
    return Error{std::string("QR encoder refused the payload: ") + std::strerror(errno)};
  }
  std::unique_ptr<QRcode, qrcodeDeleter> masked(QRcode_encodeMask(input.get(), 0));
  if (!masked) return Error{std::string("QR encoder refused the payload: ") + std::strerror(errno)};
  const QRModules code = RemaskWithLowestPenalty(*masked, kLevel);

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
