// Whether a payment goes to the state budget.
#include "library/catalog.h"
#include "mapper/mapper.h"
#include "support/strings.h"
#include "support/utf8.h"
#include "validator/iban.h"

namespace vel::mapper {

// The tests are alternatives tried in turn: the first that holds answers true, and a null
// instruction answers false.
bool isStateTreasuryPayment(const domain::PaymentInstruction* inst) {
  if (inst == nullptr) return false;
  const std::string account = validator::NormalizeAccount(inst->Creditor.Account);
  // The prefix counts only on an account longer than 10 characters; a shorter one must equal
  // kTreasuryAccount.
  if (account == kTreasuryAccount || (account.size() > 10 && support::HasPrefix(account, kTreasuryAccountPrefix))) {
    return true;
  }
  const library::Catalog& catalog = library::Get();
  if (catalog.TreasuryByCode.count(std::string(support::TrimSpace(inst->Creditor.TaxID))) > 0) return true;
  // Budget receivers carry codes beginning 10100 or 300.
  const std::string& tax_id = inst->Creditor.TaxID;
  if (support::RuneCount(tax_id) == 9 && (support::HasPrefix(tax_id, "10100") || support::HasPrefix(tax_id, "300"))) {
    return true;
  }
  // The purpose code matches in any letter case, so "taxs" counts, but only with a GE account that
  // has "NB" at any position.
  return support::EqualFold(inst->Registers.PurposeCode, "TAXS") && support::HasPrefix(account, "GE") &&
         support::Contains(account, "NB");
}

}  // namespace vel::mapper
