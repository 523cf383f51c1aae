/*
 * Builds a payment from the structured fields of an invoice and a contract. The invoice is copied
 * first and the contract fills gaps, with the raw address texts kept aside. Only then are the
 * agents named from the BIC directory and the addresses parsed, because the final accounts and the
 * creditor's bank give the country hints. Rail and charge bearer follow from the parsed creditor
 * address, and the purpose code from the finished remittance text.
 */
#include "phases/normalize.h"

#include <string>

#include "domain/money.h"
#include "library/catalog.h"
#include "m2m/bic_directory.h"
#include "sanitizer/address.h"
#include "support/strings.h"
#include "support/timestamp.h"
#include "support/utf8.h"

namespace vel::phases {

using domain::Party;
using domain::PaymentInstruction;

namespace {

// One side of the payment as a document states it.
struct DocumentParty {
  // The members are references, so an object of this type must not outlive the document; it is
  // built in place for a single takeParty call.
  const std::string& Name;
  const std::string& TaxID;
  const std::string& IBAN;
  const std::string& BIC;
  const std::string& Address;
};

// Copies empty fields as well. A second call therefore replaces the whole side, and details from
// invoice and contract are not mixed within one party.
void takeParty(const DocumentParty& from, Party& party, domain::FinancialAgent& agent, std::string& address_text) {
  party.Name = from.Name;
  party.TaxID = from.TaxID;
  party.Account = from.IBAN;
  agent.BIC = from.BIC;
  address_text = from.Address;
}

// The first two characters of an account, which open every IBAN with its
// country; empty for a shorter account.
std::string accountCountry(const std::string& account) {
  if (support::RuneCount(account) < 2) return "";
  return std::string(support::HeadRunes(account, 2));
}

// Names an agent from the directory; returns the entry's country ("" when
// the BIC is unknown).
std::string nameAgentFromDirectory(domain::FinancialAgent& agent) {
  auto [entry, found] = m2m::LookupBIC(agent.BIC);
  // An unknown BIC leaves the agent's name as it was.
  if (!found) return "";
  agent.Name = entry.BankName;
  return entry.Country;
}

}  // namespace

ParsedAddress ParseAddress(std::string_view raw_address, std::string_view country_hint) {
  ParsedAddress out;
  out.Address = sanitizer::ParseAndPlaceRawAddress(raw_address, country_hint);
  const domain::PostalAddress& a = out.Address;
  // Added one by one in this order: the sum's last digits depend on it.
  double confidence = a.Country.size() == 2 ? 0.25 : 0;
  // Each part found adds its own share: an address with a two-character country, a town and a
  // street scores about 0.75.
  if (!a.TownName.empty()) confidence += 0.3;
  if (!a.StreetName.empty()) confidence += 0.2;
  if (!a.Building.empty()) confidence += 0.15;
  if (!a.PostCode.empty()) confidence += 0.1;
  out.Confidence = confidence;
  return out;
}

NormalizedPayment Phase1Normalize(const CommercialInvoice* invoice, const CommercialContract* contract) {
  NormalizedPayment out;
  PaymentInstruction& p = out.Payment;
  // One reading of the clock serves both fields, so the creation time and the execution date
  // cannot fall on different days around midnight UTC.
  const support::Timestamp now = support::Timestamp::NowUTC();
  p.CreatedAt = now;
  p.ExecutionDate = support::FormatDate(now);
  p.Priority = "NORM";
  p.ChargeBearer = domain::kChargeShared;

  std::string debtor_address;
  std::string creditor_address;
  if (invoice != nullptr) {
    const CommercialInvoice& inv = *invoice;
    const std::string number(support::TrimSpace(inv.InvoiceNumber));
    p.EndToEndID = number;
    p.Amount = domain::NewMoneyFromFloat(inv.Currency, inv.TotalAmount);
    takeParty({inv.BuyerName, inv.BuyerTaxID, inv.BuyerIBAN, inv.BuyerBIC, inv.BuyerAddress}, p.Debtor,
              p.DebtorAgent, debtor_address);
    takeParty({inv.SellerName, inv.SellerTaxID, inv.SellerIBAN, inv.SellerBIC, inv.SellerAddress}, p.Creditor,
              p.CreditorAgent, creditor_address);
    p.RawRemittance = inv.GoodsDescription;
    // The number is put in front only when the description lacks it: "A-17" with "Steel pipes"
    // gives "INVOICE A-17: Steel pipes", while "Steel pipes, A-17" stays as written.
    if (!number.empty() && !support::Contains(inv.GoodsDescription, number)) {
      p.RawRemittance = "INVOICE " + number + ": " + inv.GoodsDescription;
    }
  }
  if (contract != nullptr) {
    const CommercialContract& c = *contract;
    if (p.EndToEndID.empty()) p.EndToEndID = std::string(support::TrimSpace(c.ContractNumber));
    // A zero or negative invoice total counts as missing. Currency and total are then taken
    // together from the contract.
    if (p.Amount.Minor <= 0) p.Amount = domain::NewMoneyFromFloat(c.Currency, c.TotalAmount);
    // The name alone decides whether the contract supplies this side. A party named on the invoice
    // keeps its invoice fields, including empty ones.
    if (p.Debtor.Name.empty()) {
      takeParty({c.ClientName, c.ClientTaxID, c.ClientIBAN, c.ClientBIC, c.ClientAddress}, p.Debtor, p.DebtorAgent,
                debtor_address);
    }
    if (p.Creditor.Name.empty()) {
      takeParty({c.VendorName, c.VendorTaxID, c.VendorIBAN, c.VendorBIC, c.VendorAddress}, p.Creditor,
                p.CreditorAgent, creditor_address);
    }
    if (p.RawRemittance.empty()) p.RawRemittance = c.GoodsDescription;
  }

  // Read after both documents, since the contract may have replaced the accounts.
  const std::string debtor_hint = accountCountry(p.Debtor.Account);
  std::string creditor_hint = accountCountry(p.Creditor.Account);
  const std::string creditor_bank_country = nameAgentFromDirectory(p.CreditorAgent);
  // The account's own country comes first; the bank's country helps only when the account has
  // fewer than two characters. The debtor side has no such fallback.
  if (creditor_hint.empty()) creditor_hint = creditor_bank_country;
  nameAgentFromDirectory(p.DebtorAgent);

  ParsedAddress debtor = ParseAddress(debtor_address, debtor_hint);
  ParsedAddress creditor = ParseAddress(creditor_address, creditor_hint);
  p.Debtor.Address = std::move(debtor.Address);
  p.Creditor.Address = std::move(creditor.Address);
  out.AddressConfDbtr = debtor.Confidence;
  out.AddressConfCdtr = creditor.Confidence;

  // The country comes from the parsed address, so this choice has to follow ParseAddress. GEL to
  // an address outside GE takes the SWIFT branch.
  if (p.Amount.Currency == "GEL" && p.Creditor.Address.Country == "GE") {
    p.Rail = domain::kRailATS;
    p.ChargeBearer = domain::kChargeServiceLevel;
  } else {
    p.Rail = domain::kRailSWIFT;
    p.ChargeBearer = domain::kChargeShared;
  }

  library::DetectedPurpose purpose = library::Get().DetectPurposeFromNarrative(p.RawRemittance, false);
  p.Registers.PurposeCode = std::move(purpose.Code);
  p.Registers.CategoryPurpose = std::move(purpose.CategoryPurpose);
  return out;
}

}  // namespace vel::phases
