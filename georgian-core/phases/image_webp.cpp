// WEBP through libwebp: the luma plane of the YUV decoding is the grey
// picture, so no colour buffer is taken.
#include <webp/decode.h>

#include "phases/image_decode.h"

namespace vel::phases {

Result<GrayImage> decodeWEBPGray(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  int width = 0;
  int height = 0;
  if (!WebPGetInfo(data, bytes.size(), &width, &height)) return Error{"read WEBP: not a valid WebP image"};
  if (Status st = checkImageDimensions(width, height); !st.ok()) return st.error();
  GrayImage out;
  out.Width = width;
  out.Height = height;
  out.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  const int chroma_stride = (width + 1) / 2;
  const size_t chroma_size = static_cast<size_t>(chroma_stride) * static_cast<size_t>((height + 1) / 2);
  std::vector<uint8_t> u(chroma_size);
  std::vector<uint8_t> v(chroma_size);
  if (WebPDecodeYUVInto(data, bytes.size(), out.Pixels.data(), out.Pixels.size(), width, u.data(), u.size(),
                        chroma_stride, v.data(), v.size(), chroma_stride) == nullptr) {
    return Error{"read WEBP: the picture data is damaged"};
  }
  return out;
}

}  // namespace vel::phases
