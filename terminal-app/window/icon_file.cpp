/*
 * Lists the images in a Windows icon file held in memory and picks a PNG among them by width.
 * ReadIconImages checks bounds before each read, and one bad entry fails the whole file.
 */
#include "window/icon_file.h"

#include <cstdint>
#include <cstdlib>

namespace vel::app {

namespace {

constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr std::string_view kPNGSignature("\x89PNG\r\n\x1a\n", 8);

// Starts at the last byte, so bytes 00 01 give 256. The caller must have checked the bounds.
uint32_t readLE(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace

Result<std::vector<IconImage>> ReadIconImages(std::string_view file) {
  if (file.size() < kHeaderSize || readLE(file, 0, 2) != 0 || readLE(file, 2, 2) != 1) {
    return Error{"not an icon file"};
  }
  const size_t count = readLE(file, 4, 2);
  if (kHeaderSize + count * kEntrySize > file.size()) return Error{"icon directory is cut short"};
  std::vector<IconImage> images;
  images.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = kHeaderSize + i * kEntrySize;
    // Held in 64 bits so that adding two 32-bit values cannot wrap round and pass the bounds
    // check.
    const uint64_t length = readLE(file, entry + 8, 4);
    const uint64_t offset = readLE(file, entry + 12, 4);
    if (offset + length > file.size()) return Error{"icon image " + std::to_string(i) + " lies outside the file"};
    IconImage image;
    // One byte cannot hold 256, so the format stores it as 0.
    image.width = file[entry] == 0 ? 256 : static_cast<unsigned char>(file[entry]);
    image.height = file[entry + 1] == 0 ? 256 : static_cast<unsigned char>(file[entry + 1]);
    image.data = file.substr(offset, length);
    image.png = image.data.substr(0, kPNGSignature.size()) == kPNGSignature;
    images.push_back(image);
  }
  return images;
}

// The result points into the given vector and is null when it holds no PNG.
const IconImage* ClosestPNGImage(const std::vector<IconImage>& images, int size) {
  const IconImage* best = nullptr;
  for (const IconImage& image : images) {
    if (!image.png) continue;
    if (best == nullptr) {
      best = &image;
      continue;
    }
    // For size 48, widths 32 and 64 are both 16 away, and the wider one wins.
    const int d = std::abs(image.width - size);
    const int best_d = std::abs(best->width - size);
    if (d < best_d || (d == best_d && image.width > best->width)) best = &image;
  }
  return best;
}

}  // namespace vel::app
