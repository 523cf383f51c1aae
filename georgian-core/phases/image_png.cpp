// PNG through libpng's simplified reader: grey levels, transparency laid on
// white paper, the limit checked from the header before decoding.
#include <png.h>

#include "phases/image_decode.h"

namespace vel::phases {

namespace {

// Frees what the reader holds on every way out.
struct pngReader {
  png_image image{};
  pngReader() { image.version = PNG_IMAGE_VERSION; }
  ~pngReader() { png_image_free(&image); }
  Error failure() const { return Error{std::string("read PNG: ") + image.message}; }
};

}  // namespace

Result<GrayImage> decodePNGGray(std::string_view bytes) {
  pngReader reader;
  if (!png_image_begin_read_from_memory(&reader.image, bytes.data(), bytes.size())) return reader.failure();
  if (Status st = checkImageDimensions(reader.image.width, reader.image.height); !st.ok()) return st.error();
  reader.image.format = PNG_FORMAT_GRAY;
  GrayImage out;
  out.Width = static_cast<int>(reader.image.width);
  out.Height = static_cast<int>(reader.image.height);
  out.Pixels.resize(PNG_IMAGE_SIZE(reader.image));
  const png_color paper{255, 255, 255};
  if (!png_image_finish_read(&reader.image, &paper, out.Pixels.data(), 0, nullptr)) return reader.failure();
  return out;
}

}  // namespace vel::phases
