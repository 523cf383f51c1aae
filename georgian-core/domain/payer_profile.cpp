/*
 * Fills the debtor side of a new payment instruction, taking the name, tax identifier and IBAN
 * from the settings and the address and bank from the header's constants.
 */
#include "domain/payer_profile.h"

#include "support/settings.h"

namespace vel::domain {

PaymentInstruction NewInstructionWithDefaultPayer() {
  PaymentInstruction inst;
  // Looked up anew on each call; nothing is kept here between calls.
  inst.Debtor.Name = support::GetSetting(support::setting::kPayerName);
  inst.Debtor.TaxID = support::GetSetting(support::setting::kPayerTaxID);
  inst.Debtor.Account = support::GetSetting(support::setting::kPayerIBAN);
  inst.Debtor.Address.StreetName = kPayerStreet;
  inst.Debtor.Address.Building = kPayerBuilding;
  inst.Debtor.Address.PostCode = kPayerPostCode;
  inst.Debtor.Address.TownName = kPayerTown;
  inst.Debtor.Address.Country = kPayerCountry;
  inst.DebtorAgent.BIC = kPayerBankBIC;
  inst.DebtorAgent.Name = kPayerBankName;
  return inst;
}

}  // namespace vel::domain
