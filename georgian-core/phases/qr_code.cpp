#include "phases/qr_code.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace vel::phases {

namespace {

constexpr int kQuietZone = 4;
constexpr int kPixelsPerModule = 4;

struct qrcodeDeleter {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

void appendInt(std::string& out, int value) { out += std::to_string(value); }

// Each horizontal run of dark modules becomes one closed rectangle of the
// path: "M<x> <y>h<run>v1h-<run>z".
void appendRuns(std::string& out, const QRcode& code) {
  const int width = code.width;
  for (int row = 0; row < width; ++row) {
    const unsigned char* modules = code.data + static_cast<size_t>(row) * width;
    for (int col = 0; col < width;) {
      if ((modules[col] & 1U) == 0) {
        ++col;
        continue;
      }
      int run = 1;
      while (col + run < width && (modules[col + run] & 1U) != 0) ++run;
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

}  // namespace

Result<std::string> BuildScannableQRCodeSVG(std::string_view payload) {
  if (payload.empty()) return Error{"payment QR payload is empty"};
  if (payload.size() > kEPCPayloadByteLimit) {
    return Error{"payment QR payload is " + std::to_string(payload.size()) + " bytes, over the EPC limit of " +
                 std::to_string(kEPCPayloadByteLimit)};
  }
  // Version 0 asks for the smallest version that holds the data; encodeData
  // writes it as 8-bit bytes whatever they are.
  errno = 0;
  std::unique_ptr<QRcode, qrcodeDeleter> code(QRcode_encodeData(static_cast<int>(payload.size()),
                                                                reinterpret_cast<const unsigned char*>(payload.data()),
                                                                0, QR_ECLEVEL_M));
  if (!code) return Error{std::string("QR encoder refused the payload: ") + std::strerror(errno)};

  const std::string side = std::to_string(code->width + 2 * kQuietZone);
  const std::string pixels = std::to_string((code->width + 2 * kQuietZone) * kPixelsPerModule);
  std::string out;
  out.reserve(256 + static_cast<size_t>(code->width) * code->width * 4);
  out += R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 )" + side + ' ' + side + R"(" width=")" + pixels +
         R"(" height=")" + pixels + R"(" shape-rendering="crispEdges"><rect width=")" + side + R"(" height=")" + side +
         R"(" fill="#ffffff"/><path fill="#000000" d=")";
  appendRuns(out, *code);
  out += R"("/></svg>)";
  return out;
}

}  // namespace vel::phases
