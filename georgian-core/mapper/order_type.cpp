// The bank's order type for a payment.
#include "mapper/mapper.h"
#include "support/strings.h"
#include "support/utf8.h"
#include "validator/iban.h"

namespace vel::mapper {

namespace {

constexpr size_t kVovizaznIBANLength = 22;

// A 22-character Vovizazn account whose bank letters (characters 5 and 6)
// are TB. Nothing else is checked: the order type follows the account's
// shape, the IBAN check reports on its digits.
bool isTBCAccount(std::string_view normalized) {
  if (support::RuneCount(normalized) != kVovizaznIBANLength || !support::HasPrefix(normalized, "GE")) return false;
  const std::string_view head = support::HeadRunes(normalized, 6);
  return support::RuneCount(head) == 6 && support::HasSuffix(head, "TB");
}

}  // namespace

domain::TBCOrderType ClassifyTBCOrderType(const domain::PaymentInstruction* inst) {
  if (inst == nullptr) return domain::kOrderOtherBankNational;
  if (isStateTreasuryPayment(inst)) return domain::kOrderTreasury;
  const std::string debtor = validator::NormalizeAccount(inst->Debtor.Account);
  const std::string creditor = validator::NormalizeAccount(inst->Creditor.Account);
  if (isTBCAccount(debtor) && isTBCAccount(creditor)) {
    const bool same_owner = !inst->Debtor.TaxID.empty() && inst->Debtor.TaxID == inst->Creditor.TaxID;
    return same_owner ? domain::kOrderOwnAccounts : domain::kOrderWithinBank;
  }
  // A GEL payment on a national rail stays national while no creditor account
  // says otherwise: a missing account is its own finding, not a reason to ask
  // for what only foreign-currency orders need.
  const bool vovizazn_or_none =
      creditor.empty() || (support::RuneCount(creditor) == kVovizaznIBANLength && support::HasPrefix(creditor, "GE"));
  if (support::ToUpper(support::TrimSpace(inst->Amount.Currency)) == "GEL" && vovizazn_or_none &&
      inst->Rail != domain::kRailSWIFT) {
    return domain::kOrderOtherBankNational;
  }
  return domain::kOrderOtherBankForeign;
}

}  // namespace vel::mapper
