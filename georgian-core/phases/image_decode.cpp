/*
 * Chooses a picture decoder by the leading bytes, once the byte limit is met; the codecs call
 * checkImageDimensions with the header's sizes before they allocate pixels.
 */
#include "phases/image_decode.h"

#include "support/strings.h"

namespace vel::phases {

ImageKind imageKindOf(std::string_view bytes) {
  if (support::HasPrefix(bytes, std::string_view("\x89PNG\r\n\x1A\n", 8))) return ImageKind::PNG;
  if (support::HasPrefix(bytes, "\xFF\xD8\xFF")) return ImageKind::JPEG;
  // Bytes 4 to 7 hold the RIFF size and are skipped; the length test keeps substr from throwing on
  // short input.
  if (bytes.size() >= 12 && support::HasPrefix(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP") {
    return ImageKind::WEBP;
  }
  return ImageKind::None;
}

Status checkImageDimensions(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return Error{"image has no pixels"};
  // The sign test above must come first, as a negative size would cast to a huge number. 8000 x
  // 5000 is exactly 40000000 and passes.
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kImagePixelLimit) {
    return Error{"image exceeds 40 megapixels"};
  }
  return {};
}

Result<GrayImage> decodeGrayImage(std::string_view bytes) {
  if (bytes.size() > kImageByteLimit) return Error{"image exceeds 4 MiB"};
  switch (imageKindOf(bytes)) {
    case ImageKind::PNG:
      return decodePNGGray(bytes);
    case ImageKind::JPEG:
      return decodeJPEGGray(bytes);
    case ImageKind::WEBP:
      return decodeWEBPGray(bytes);
    case ImageKind::None:
      break;
  }
  return Error{"not a PNG, JPEG or WEBP image"};
}

}  // namespace vel::phases
