/*
 * Fills in three sample transfer orders and hands out one shared, read-only list of them. The
 * order helper sets the fields that all three have, buildOrders adds the descriptions and, for the
 * two orders abroad, the beneficiary and intermediary banks. TransferOrders keeps the result for
 * the life of the process.
 */
#include "client/sandbox_data.h"

namespace vel::bank::sandbox {

namespace {

// Pays all three orders; it is not sandbox::kAccount, which the balance and statement reads use.
constexpr const char* kDebitAccount = "GE29TB7777777777777777";

// The one currency goes to both the debit account and the amount, so these two cannot differ; the
// credit account brings its own.
BISSingleTransferOrderREST order(const char* type, const char* external_id, int64_t document, int64_t position,
                                 const char* currency, BISSingleTransferAccountREST credit, double amount) {
  BISSingleTransferOrderREST o;
  o.TransferType = type;
  o.TransferExternalID = external_id;
  o.DocumentNumber = document;
  o.Position = position;
  o.DebitAccount = {kDebitAccount, currency};
  o.CreditAccount = std::move(credit);
  o.Amount = {amount, currency};
  return o;
}

std::vector<BISSingleTransferOrderREST> buildOrders() {
  auto within = order("TransferWithinBank", "12345", 10001, 1, "GEL", {"GE29TB9999999999999999", "GEL"}, 3.45);
  within.Description = "Transfer Within Bank";
  within.AdditionalDescription = "Test transfer";

  auto germany = order("TransferToOtherBankForeignCurrency", "991201", 20001, 2, "EUR",
                       {"DE89370400440532013000", "EUR"}, 85000);
  germany.Description = "PAYMENT FOR INDUSTRIAL EQUIPMENT INVOICE DE-9912";
  germany.AdditionalDescription = "CONTRACT GE-DE-2026-88";
  germany.BeneficiaryName = "ISARTAL MASCHINENBAU GMBH";
  germany.BeneficiaryAddress = "OTTO-HAHN-STRASSE 12, 81739 MUENCHEN, GERMANY";
  germany.BeneficiaryBankCode = "DEUTDEFF";
  germany.BeneficiaryBankName = "DEUTSCHE BANK AG";
  germany.IntermediaryBankCode = "COBADEFF";
  germany.IntermediaryBankName = "COMMERZBANK AG";
  germany.ChargeDetails = "SHA";

  auto turkey = order("TransferToOtherBankForeignCurrency", "774102", 20002, 3, "USD",
                      {"TR330006100519786457841326", "USD"}, 45000);
  turkey.Description = "TRANSIT FREIGHT POTI TO ISTANBUL INV TR-774";
  turkey.AdditionalDescription = "USD CLEARING VIA NEW YORK";
  turkey.BeneficiaryName = "BOSPHORUS TRANSIT LOJISTIK A.S.";
  turkey.BeneficiaryAddress = "BUYUKDERE CADDESI 185, 34394 SISLI ISTANBUL, TURKEY";
  turkey.BeneficiaryBankCode = "ISBKTRIS";
  turkey.BeneficiaryBankName = "TURKIYE IS BANKASI A.S.";
  turkey.IntermediaryBankCode = "CHASUS33";
  turkey.IntermediaryBankName = "JPMORGAN CHASE BANK N.A.";
  turkey.ChargeDetails = "OUR";

  // A braced list copies its elements, so each order is copied into the vector.
  return {within, germany, turkey};
}

}  // namespace

const std::vector<BISSingleTransferOrderREST>& TransferOrders() {
  // Built on the first call, and only once even when several threads arrive together; the
  // reference stays valid until the program ends.
  static const std::vector<BISSingleTransferOrderREST> orders = buildOrders();
  return orders;
}

}  // namespace vel::bank::sandbox
