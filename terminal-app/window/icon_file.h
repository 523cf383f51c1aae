// Reading the images out of a Windows icon (.ico) file. The desktop's image
// loader refuses icon entries stored as PNG, so the window shell takes the
// PNG bytes from the icon directory itself and decodes them as plain PNG.
#pragma once

#include <string_view>
#include <vector>

#include "support/result.h"

namespace vel::app {

struct IconImage {
  int width = 0;   // pixels; the directory's 0 means 256
  int height = 0;
  bool png = false;       // stored as PNG rather than as a bitmap
  std::string_view data;  // the image's bytes, inside the file's buffer
};

// The directory entries in file order. Fails on a file that is not an icon
// or whose directory points outside it.
Result<std::vector<IconImage>> ReadIconImages(std::string_view file);

// The PNG image closest in width to `size` (the larger one on a tie), or
// nullptr when there is none.
const IconImage* ClosestPNGImage(const std::vector<IconImage>& images, int size);

}  // namespace vel::app
