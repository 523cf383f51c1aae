// Pictures sent to the intake (photos and scans of invoices that carry a
// payment QR code): PNG, JPEG and WEBP, recognised by their signatures and
// decoded to 8-bit grey levels with libpng, libjpeg-turbo and libwebp.
//
// Both limits hold before any pixel memory is taken: at most
// kImageByteLimit bytes of picture and kImagePixelLimit pixels after
// decoding, so a small file that claims huge dimensions (a decompression
// bomb) is refused from its header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace vel::phases {

inline constexpr size_t kImageByteLimit = 4194304;
inline constexpr uint64_t kImagePixelLimit = 40000000;

enum class ImageKind { None, PNG, JPEG, WEBP };

// One byte per pixel, row after row, no padding.
struct GrayImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
};

// The kind named by the first bytes; None when they are no picture's.
ImageKind imageKindOf(std::string_view bytes);

// Errors: "image exceeds 4 MiB", "image exceeds 40 megapixels", "not a PNG,
// JPEG or WEBP image", or the codec's own complaint after "read <kind>: ".
Result<GrayImage> decodeGrayImage(std::string_view bytes);

// The codecs behind decodeGrayImage; each checks the pixel limit from the
// header before it decodes.
Result<GrayImage> decodePNGGray(std::string_view bytes);
Result<GrayImage> decodeJPEGGray(std::string_view bytes);
Result<GrayImage> decodeWEBPGray(std::string_view bytes);
// Error "image exceeds 40 megapixels" for dimensions over kImagePixelLimit,
// also for non-positive ones ("image has no pixels").
Status checkImageDimensions(int64_t width, int64_t height);

}  // namespace vel::phases
