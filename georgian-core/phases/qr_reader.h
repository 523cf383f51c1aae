// Reading payment QR codes: the EPC code for SEPA credit transfers (first
// line "BCD"), the Vovizazn national-bank payment link (nbg:// or gepay://,
// or any text with both iban= and amount=) and the GOST R 56042 text
// ("ST00012|key=value|..."). A QR code names only the beneficiary, so every
// instruction read here pays from the default payer profile.
//
// Reading never fails: missing lines and keys read as empty, unreadable
// numbers as zero, and the pipeline's validation reports the consequences.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/model.h"

namespace vel::phases {

inline constexpr const char* kSourceQREPC = "QR_EPC_SEPA";
inline constexpr const char* kSourceQRNBG = "QR_GE_NBG";
inline constexpr const char* kSourceQRST00012 = "QR_ST00012";

struct QRCodeRead {
  bool Recognised = false;
  std::string SourceFormat;  // one of the kSourceQR* names
  std::optional<domain::PaymentInstruction> Instruction;
  // The fields the format supplies, for display; fixed per format.
  std::vector<std::string> ExtractedFields;
};

// Tries the three formats in the order EPC, payment link, GOST; the first
// whose signature the trimmed text carries reads it.
QRCodeRead tryParseQRCodePayload(std::string_view text);

}  // namespace vel::phases
