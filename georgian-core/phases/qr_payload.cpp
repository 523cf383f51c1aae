#include "phases/qr_payload.h"

#include <string_view>

#include "sanitizer/text.h"

namespace vel::phases {

namespace {

constexpr int kNameLimit = 70;
constexpr int kRemittanceLimit = 140;

// A reader splits the payload at line feeds, so a field must stay on its
// own line: CR and LF inside it become spaces.
void appendField(std::string& out, std::string_view field) {
  out.push_back('\n');
  for (char c : field) out.push_back(c == '\n' || c == '\r' ? ' ' : c);
}

const std::string& orElse(const std::string& preferred, const std::string& fallback) {
  return preferred.empty() ? fallback : preferred;
}

}  // namespace

std::string BuildPaymentQRPayload(const domain::PaymentInstruction* inst) {
  if (inst == nullptr) return "";
  const domain::PaymentInstruction& p = *inst;
  std::string out = "BCD";
  appendField(out, "002");
  appendField(out, "1");
  appendField(out, "SCT");
  appendField(out, p.CreditorAgent.BIC);
  appendField(out, sanitizer::SliceRunes(orElse(p.Creditor.NameLatin, p.Creditor.Name), kNameLimit));
  appendField(out, p.Creditor.Account);
  appendField(out, p.Amount.Currency + p.Amount.FormatDecimal());
  appendField(out, p.Registers.PurposeCode);
  appendField(out, p.EndToEndID);
  appendField(out, sanitizer::SliceRunes(orElse(p.Registers.CleanRemittance, p.RawRemittance), kRemittanceLimit));
  return out;
}

}  // namespace vel::phases
