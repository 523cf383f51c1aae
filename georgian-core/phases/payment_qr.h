// The payment QR of a processed payment as the answers carry it: the EPC
// payload, its fingerprint symbol and, when the payload fits a QR code, the
// scannable code. A payload that cannot be encoded is no failure: the code is
// left out and an INFO finding on the payment says why.
#pragma once

#include <optional>
#include <string>

#include "phases/pipeline.h"

namespace vel::phases {

inline constexpr const char* kRuleQRNotEncodable = "GE.QR.NOT_ENCODABLE";

struct PaymentQR {
  std::string Payload;
  std::string SymbolSVG;               // BuildQRCodeSVG of the payload
  std::optional<std::string> CodeSVG;  // BuildScannableQRCodeSVG, when it succeeds
};

// Built from result.Payment as the pipeline left it. When the code cannot be
// drawn, the kRuleQRNotEncodable finding is added to the payment's findings,
// its summary and result.Summary.
PaymentQR BuildPaymentQR(M2MExecutionResult& result);

}  // namespace vel::phases
