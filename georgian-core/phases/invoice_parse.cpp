/*
 * Builds a payment instruction from invoice text. Patterns find the invoice number and amount,
 * collectors find IBANs and BICs, and the seller and buyer sections supply names, tax identifiers
 * and addresses. The order of steps matters: the creditor account is set before the creditor
 * address is parsed, since it gives the country hint, the remittance is set before the purpose is
 * detected, and the rail is chosen last from the amount's currency and the creditor's country.
 */
#include <re2/re2.h>

#include <utility>

#include "domain/money.h"
#include "domain/payer_profile.h"
#include "library/catalog.h"
#include "m2m/bic_directory.h"
#include "phases/invoice_parser.h"
#include "phases/normalize.h"
#include "sanitizer/address.h"
#include "support/goformat.h"
#include "support/strings.h"
#include "support/utf8.h"

namespace vel::phases {

namespace {

using domain::PaymentInstruction;

// After the invoice word there must be a number word or one of the marks : # №. Only blanks and
// tabs may follow, so the value has to stand on the label's own line; it is 3 to 29 characters
// long.
const RE2& invoiceNumberPattern() {
  static const RE2 pattern(
      R"((?i)(?:invoice[ \t]+(?:no\.?|number|#)|(?:invoice|ინვოისი|ანგარიშ-ფაქტურა|сч[её]т(?:-фактура)?|rechnung|facture)[ \t]*(?:no\.?|number|nr\.?|n°)?[ \t]*[:#№])[ \t]*([A-Z0-9][A-Z0-9\-\/]{2,28}))");
  return pattern;
}

// Groups: currency before, amount, currency after. Exactly two decimals,
// thousands grouped by blanks, commas, full stops or apostrophes, and the
// number must end there: "1.234,56" is never taken for "1.23".
const RE2& labelledAmountPattern() {
  // Here \s also accepts line breaks, so an amount on the line below its label is still found.
  static const RE2 pattern(
      R"((?i)(?:amount(?:\s*due)?|total(?:\s*amount)?|payable|თანხა|სულ|сумма|итого|к\s*оплате)\s*[:=\-]?\s*(GEL|EUR|USD|TRY|CNY|GBP|CHF|AED|AZN|KZT|OMR|RUB)?\s*([0-9]{1,3}(?:[ ,.'][0-9]{3})*(?:[.,][0-9]{2})|[0-9]+(?:[.,][0-9]{2}))\b\s*(GEL|EUR|USD|TRY|CNY|GBP|CHF|AED|AZN|KZT|OMR|RUB)?)");
  return pattern;
}

// Stricter than the labelled form, as no label vouches for the number: codes in capitals, comma
// groups and a decimal dot only. "EUR 1,234.50" matches, "EUR 1.234,50" does not.
const RE2& currencyThenAmountPattern() {
  static const RE2 pattern(
      R"(\b(GEL|EUR|USD|TRY|CNY|GBP|CHF|AED|AZN|KZT)\s*([0-9]{1,3}(?:,[0-9]{3})*\.[0-9]{2}|[0-9]+\.[0-9]{2})\b)");
  return pattern;
}

const RE2& amountThenCurrencyPattern() {
  static const RE2 pattern(
      R"(\b([0-9]{1,3}(?:,[0-9]{3})*\.[0-9]{2}|[0-9]+\.[0-9]{2})\s*(GEL|EUR|USD|TRY|CNY|GBP|CHF|AED|AZN|KZT)\b)");
  return pattern;
}

struct foundAmount {
  std::string Currency = "EUR";
  double Value = 0;
};

// A labelled amount wins over an unlabelled one that stands earlier in the text; within one
// pattern the first match wins. With no match the result is EUR 0, which the caller treats as no
// amount.
foundAmount findAmount(std::string_view text) {
  const re2::StringPiece input(text.data(), text.size());
  std::string before, number, after;
  if (RE2::PartialMatch(input, labelledAmountPattern(), &before, &number, &after)) {
    // RE2 empties the string of an optional group that took no part, so "Total: 100.00" reaches
    // the EUR default.
    const std::string code = sanitizer::firstNonEmptyStr({before, after});
    return {code.empty() ? "EUR" : support::ToUpper(code), parseCleanFloat(number)};
  }
  std::string code;
  // RE2 fills the arguments in the order of the pattern's groups, which is why code and number
  // change places between the two calls.
  if (RE2::PartialMatch(input, currencyThenAmountPattern(), &code, &number) ||
      RE2::PartialMatch(input, amountThenCurrencyPattern(), &number, &code)) {
    return {support::ToUpper(code), parseCleanFloat(number)};
  }
  return {};
}

// Serves as the country hint for an address: an account that opens with "GE" gives "GE". It counts
// characters rather than bytes, so a multi-byte character is not cut.
std::string firstTwo(std::string_view account) {
  return support::RuneCount(account) >= 2 ? std::string(support::HeadRunes(account, 2)) : std::string();
}

// Sets the agent's BIC and, when the directory knows it, the bank's name. A
// BIC the directory does not know leaves no name behind that belonged to a
// different bank.
void setAgentBIC(domain::FinancialAgent& agent, const std::string& bic) {
  // Must be compared before the assignment below. Setting the same unknown BIC again keeps the
  // name already there.
  const bool changed = agent.BIC != bic;
  agent.BIC = bic;
  if (auto [entry, known] = m2m::LookupBIC(bic); known) {
    agent.Name = entry.BankName;
  } else if (changed) {
    agent.Name.clear();
  }
}

}  // namespace

ParsedInvoice parseFreeTextInvoiceIntoPayment(std::string_view raw_text) {
  ParsedInvoice out;
  PaymentInstruction& inst = out.Instruction;
  inst = domain::NewInstructionWithDefaultPayer();
  std::vector<std::string>& fields = out.ExtractedFields;
  const std::string text = support::ReplaceAll(raw_text, "\r\n", "\n");

  std::string invoice_number;
  if (RE2::PartialMatch(text, invoiceNumberPattern(), &invoice_number)) {
    invoice_number = std::string(support::Trim(invoice_number, ".,; "));
    inst.EndToEndID = invoice_number;
    fields.push_back("InvoiceNumber:" + invoice_number);
  }

  const foundAmount amount = findAmount(text);
  // parseCleanFloat gives 0 for text it cannot read, so such an amount leaves the instruction's
  // Amount as it was created.
  if (amount.Value > 0) {
    inst.Amount = domain::NewMoneyFromFloat(amount.Currency, amount.Value);
    fields.push_back(support::Sprintf("Amount:%.2f %s", amount.Value, amount.Currency.c_str()));
  }

  const InvoiceSections sections = splitInvoiceSections(text);

  const std::vector<std::string> seller_ibans = collectValidIBANs(sections.Seller);
  const std::vector<std::string> buyer_ibans = collectValidIBANs(sections.Buyer);
  const std::vector<std::string> all_ibans = collectValidIBANs(text);
  // Text without a seller header has an empty seller section; the search over the whole text then
  // supplies the account.
  if (!seller_ibans.empty() || !all_ibans.empty()) {
    inst.Creditor.Account = !seller_ibans.empty() ? seller_ibans.front() : all_ibans.front();
    fields.push_back("Creditor.IBAN:" + inst.Creditor.Account);
  }
  // Without a buyer section only a Vovizazn second IBAN can be the payer's.
  std::string debtor_iban;
  if (!buyer_ibans.empty()) {
    // The buyer section outranks position. Without it, the IBANs DE, GE in that order make the
    // second one the payer's, while GE, DE leave the default payer's account.
    debtor_iban = buyer_ibans.front();
  } else if (all_ibans.size() >= 2 && support::HasPrefix(all_ibans[1], "GE")) {
    debtor_iban = all_ibans[1];
  }
  if (!debtor_iban.empty()) {
    inst.Debtor.Account = debtor_iban;
    fields.push_back("Debtor.IBAN:" + debtor_iban);
  }

  const std::vector<std::string> seller_bics = collectPlausibleBICs(sections.Seller);
  const std::vector<std::string> buyer_bics = collectPlausibleBICs(sections.Buyer);
  const std::vector<std::string> all_bics = collectPlausibleBICs(text);
  if (!seller_bics.empty() || !all_bics.empty()) {
    setAgentBIC(inst.CreditorAgent, !seller_bics.empty() ? seller_bics.front() : all_bics.front());
    fields.push_back("Creditor.BIC:" + inst.CreditorAgent.BIC);
  }
  // Unlike the creditor's BIC, this one has no fallback to the whole text: the default payer's
  // bank stays unless the buyer section holds a BIC.
  if (!buyer_bics.empty()) setAgentBIC(inst.DebtorAgent, buyer_bics.front());

  const PartyDetails seller = extractPartyDetailsFromSection(sections.Seller);
  const PartyDetails buyer = extractPartyDetailsFromSection(sections.Buyer);
  // Assigned even when empty, whereas an empty buyer tax identifier further down leaves the
  // payer's untouched.
  inst.Creditor.TaxID = seller.TaxID;
  if (!seller.Name.empty()) {
    inst.Creditor.Name = seller.Name;
    fields.push_back("Creditor.Name:" + seller.Name);
  }
  if (!buyer.Name.empty()) {
    inst.Debtor.Name = buyer.Name;
    fields.push_back("Debtor.Name:" + buyer.Name);
  }
  if (!buyer.TaxID.empty()) {
    inst.Debtor.TaxID = buyer.TaxID;
    fields.push_back("Debtor.TIN:" + buyer.TaxID);
  }

  // Needs the creditor account set above for its hint. Without an address line the whole seller
  // section is parsed as the address.
  ParsedAddress creditor_address =
      ParseAddress(seller.Address.empty() ? sections.Seller : seller.Address, firstTwo(inst.Creditor.Account));
  inst.Creditor.Address = std::move(creditor_address.Address);
  out.AddressConfCdtr = creditor_address.Confidence;
  fields.push_back("Creditor.PMPGAddress:" + inst.Creditor.Address.Country + "/" + inst.Creditor.Address.TownName);

  // The payer's own address stays unless the buyer's names a town.
  ParsedAddress debtor_address = ParseAddress(buyer.Address.empty() ? sections.Buyer : buyer.Address, "GE");
  out.AddressConfDbtr = debtor_address.Confidence;
  if (!debtor_address.Address.TownName.empty()) {
    inst.Debtor.Address = std::move(debtor_address.Address);
    fields.push_back("Debtor.PMPGAddress:" + inst.Debtor.Address.Country + "/" + inst.Debtor.Address.TownName);
  }

  // The invoice's own purpose text outranks the sentence built from the invoice number. This must
  // be settled before the detection below, which reads RawRemittance.
  if (!sections.Purpose.empty()) {
    inst.RawRemittance = sections.Purpose;
  } else if (!invoice_number.empty()) {
    inst.RawRemittance = "PAYMENT ACCORDING TO INVOICE " + invoice_number;
  }
  library::DetectedPurpose purpose = library::Get().DetectPurposeFromNarrative(inst.RawRemittance, false);
  inst.Registers.PurposeCode = std::move(purpose.Code);
  inst.Registers.CategoryPurpose = std::move(purpose.CategoryPurpose);
  fields.push_back("PurposeCode:" + inst.Registers.PurposeCode);

  // Both conditions must hold: GEL paid to a creditor outside GE still goes by SWIFT. Text without
  // an amount counts as EUR and so is not domestic either.
  const bool domestic = amount.Currency == "GEL" && inst.Creditor.Address.Country == "GE";
  inst.Rail = domestic ? domain::kRailATS : domain::kRailSWIFT;
  inst.ChargeBearer = domestic ? domain::kChargeServiceLevel : domain::kChargeShared;
  return out;
}

}  // namespace vel::phases
