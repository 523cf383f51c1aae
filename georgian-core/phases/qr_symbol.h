// The payment symbol printed beside the QR payload: a 29 x 29 picture with
// the finder, alignment and timing patterns of a version-3 QR code, whose
// other modules are the payload's bytes under a CRC-32 mask. It is a
// deterministic visual fingerprint of the payload, not a decodable QR code
// (no error correction, format or version information): the payload itself
// is always shown in text next to it. Pure; safe on any thread.
#pragma once

#include <string>
#include <string_view>

namespace vel::phases {

// The SVG document (no line breaks): a 33 x 33 view box, drawn 148 pixels
// square, white background, one unit square per dark module with a quiet
// zone of two modules. An empty payload is drawn as "VEL-TIRA-VOVIZAZ".
std::string BuildQRCodeSVG(std::string_view payload);

}  // namespace vel::phases
