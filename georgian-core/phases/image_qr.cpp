/*
 * Decodes a picture to grey levels, hands those pixels to zbar and collects the text of each QR
 * code it reports. A picture that cannot be decoded is an error, while one without codes gives an
 * empty list.
 */
#include "phases/image_qr.h"

#include <zbar.h>

#include <memory>

#include "phases/image_decode.h"

namespace vel::phases {

namespace {

struct scannerDeleter {
  void operator()(zbar::zbar_image_scanner_t* s) const { zbar::zbar_image_scanner_destroy(s); }
};
struct imageDeleter {
  void operator()(zbar::zbar_image_t* i) const { zbar::zbar_image_destroy(i); }
};

}  // namespace

Result<std::vector<std::string>> readQRCodesFromImage(std::string_view bytes) {
  Result<GrayImage> picture = decodeGrayImage(bytes);
  if (!picture.ok()) return picture.error();

  // A scanner of its own per call: zbar scanners keep state between scans.
  std::unique_ptr<zbar::zbar_image_scanner_t, scannerDeleter> scanner(zbar::zbar_image_scanner_create());
  // ZBAR_NONE addresses every symbology, so this switches all off before the next call enables QR
  // alone; reversed, nothing would be read.
  zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  std::unique_ptr<zbar::zbar_image_t, imageDeleter> image(zbar::zbar_image_create());
  // Y800 is one grey byte per pixel, the unpadded layout of GrayImage.
  zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(picture->Width), static_cast<unsigned>(picture->Height));
  // No cleanup handler is passed: picture keeps the pixels and, declared first, outlives image.
  zbar::zbar_image_set_data(image.get(), picture->Pixels.data(), picture->Pixels.size(), nullptr);

  std::vector<std::string> texts;
  if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0) return texts;
  for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get()); symbol != nullptr;
       symbol = zbar::zbar_symbol_next(symbol)) {
    // The explicit length keeps zero bytes inside a code's data.
    texts.emplace_back(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
  }
  return texts;
}

}  // namespace vel::phases
