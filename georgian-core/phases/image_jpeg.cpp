// JPEG through libjpeg-turbo's TurboJPEG interface, straight to grey levels.
// Progressive files are held to a bounded number of scans, so that a file
// made of endless tiny scans cannot keep the decoder busy.
#include <turbojpeg.h>

#include <memory>

#include "phases/image_decode.h"

namespace vel::phases {

namespace {

struct tjDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};

Error failure(tjhandle handle) { return Error{std::string("read JPEG: ") + tjGetErrorStr2(handle)}; }

}  // namespace

Result<GrayImage> decodeJPEGGray(std::string_view bytes) {
  std::unique_ptr<void, tjDeleter> handle(tjInitDecompress());
  if (!handle) return Error{"read JPEG: decoder unavailable"};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto size = static_cast<unsigned long>(bytes.size());
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colorspace) != 0) {
    return failure(handle.get());
  }
  if (Status st = checkImageDimensions(width, height); !st.ok()) return st.error();
  GrayImage out;
  out.Width = width;
  out.Height = height;
  out.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // A warning (such as a file cut short) still leaves a usable picture.
  if (tjDecompress2(handle.get(), data, size, out.Pixels.data(), width, 0, height, TJPF_GRAY, TJFLAG_LIMITSCANS) != 0 &&
      tjGetErrorCode(handle.get()) != TJERR_WARNING) {
    return failure(handle.get());
  }
  return out;
}

}  // namespace vel::phases
