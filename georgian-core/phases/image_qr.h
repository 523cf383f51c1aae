// QR codes in pictures: every QR code zbar finds in a decoded photo or scan,
// as text, for the intake to try as payment QR payloads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace vel::phases {

// The texts of the QR codes in the picture, in the order zbar reports them;
// an empty list when it finds none. Errors are decodeGrayImage's.
Result<std::vector<std::string>> readQRCodesFromImage(std::string_view bytes);

}  // namespace vel::phases
