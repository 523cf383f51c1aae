// The scannable payment QR code: the EPC payload encoded as a real QR code
// (byte mode, error correction level M, the smallest version that holds it)
// and drawn as a compact SVG that phones and banking apps can read from the
// printed order. It stands beside the fingerprint symbol of qr_symbol.h,
// which stays for callers that rely on it. Pure; safe on any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "support/result.h"

namespace vel::phases {

// The EPC guideline's ceiling for a whole payload, in bytes: what a
// version-13 code holds at level M.
inline constexpr size_t kEPCPayloadByteLimit = 331;

// The SVG document (no line breaks): white background, every dark module in
// one path, a quiet zone of four modules, four pixels per module at natural
// size. Errors: an empty payload, one over kEPCPayloadByteLimit bytes, or
// one the encoder refuses.
Result<std::string> BuildScannableQRCodeSVG(std::string_view payload);

}  // namespace vel::phases
