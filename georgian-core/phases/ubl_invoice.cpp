/*
 * Writes a payment as a UBL invoice, element by element in a fixed order, into one XMLLines
 * buffer. Currency, VAT split and amount texts are worked out once at the start, and every later
 * section reuses them, so the tax, total and line blocks carry the same figures. The helpers write
 * blocks that occur more than once and leave values ready for output to their callers, except
 * optionalLeaf, which calls XMLValue itself.
 */
#include "phases/ubl_invoice.h"

#include <string_view>

#include "support/goformat.h"
#include "support/strings.h"
#include "support/timestamp.h"
#include "xmlbuilder/xml_lines.h"

namespace vel::phases {

using domain::PaymentInstruction;
using domain::PostalAddress;
using xmlbuilder::XMLLines;
using xmlbuilder::XMLValue;

namespace {

constexpr int kIndentWidth = 2;
constexpr double kStandardRate = 18;

// The category is a view, so it must point at text that outlives the struct; splitVAT passes
// string literals.
struct VATSplit {
  std::string_view category;
  double rate;
  double net;
  double tax;
};

// The amount is VAT-inclusive: the standard rate is taken out of it.
VATSplit splitVAT(const PaymentInstruction& p, const std::string& currency, double gross) {
  // All three conditions must hold. A treasury code alone is enough to make a GEL payment within
  // GE zero-rated.
  const bool standard = currency == "GEL" && p.Creditor.Address.Country == "GE" && p.Registers.TreasuryCode.empty();
  if (!standard) return {"Z", 0, gross, 0};
  // For a gross of 23,600.00 the net is 23,600 / 1.18 = 20,000.00 and the tax 3,600.00. Taking the
  // tax as the remainder, not as 18 % of a rounded net, keeps the two adding up to the gross.
  const double net = gross / (1 + kStandardRate / 100);
  return {"S", kStandardRate, net, gross - net};
}

// Two decimals, correctly rounded from the double.
std::string twoDecimals(double v) { return support::FormatFloat(v, 'f', 2); }

// Returns a reference to one of its arguments, so a result that is kept must come from strings
// that live on, not from temporaries.
const std::string& firstNonEmpty(const std::string& a, const std::string& b) { return a.empty() ? b : a; }

// A value of nothing but spaces counts as absent and its element is left out. Trimming serves the
// test only; XMLValue receives the untrimmed value.
void optionalLeaf(XMLLines& x, int level, std::string_view name, const std::string& value) {
  if (support::TrimSpace(value).empty()) return;
  x.Leaf(level, name, XMLValue(value));
}

// The country must arrive ready for output and is written even when empty, while blank address
// lines are dropped. The levels are fixed, so this fits only directly inside a cac:Party opened at
// level 2.
void renderPostalAddress(XMLLines& x, const PostalAddress& a, std::string_view country) {
  x.Open(3, "cac:PostalAddress");
  optionalLeaf(x, 4, "cbc:StreetName", a.StreetName);
  optionalLeaf(x, 4, "cbc:BuildingNumber", a.Building);
  optionalLeaf(x, 4, "cbc:CityName", a.TownName);
  optionalLeaf(x, 4, "cbc:PostalZone", a.PostCode);
  x.Open(4, "cac:Country");
  x.Leaf(5, "cbc:IdentificationCode", country);
  x.Close(4, "cac:Country");
  x.Close(3, "cac:PostalAddress");
}

// Neither argument is passed through XMLValue here, so the caller has to do that for the company
// ID.
void renderPartyTaxScheme(XMLLines& x, const std::string& company_id, std::string_view scheme) {
  x.Open(3, "cac:PartyTaxScheme");
  x.Leaf(4, "cbc:CompanyID", company_id);
  x.Wrapped(4, "cac:TaxScheme", "cbc:ID", scheme);
  x.Close(3, "cac:PartyTaxScheme");
}

// Serves both the tax subtotal and the invoice line under different element names, so the two
// always state the same category and rate. The rate is written as 18.00 or 0.00.
void renderTaxCategory(XMLLines& x, int level, std::string_view element, const VATSplit& vat) {
  x.Open(level, element);
  x.Leaf(level + 1, "cbc:ID", vat.category);
  x.Leaf(level + 1, "cbc:Percent", twoDecimals(vat.rate));
  x.Wrapped(level + 1, "cac:TaxScheme", "cbc:ID", "VAT");
  x.Close(level, element);
}

}  // namespace

std::string BuildVovizaznUBLInvoiceFromPayment(const PaymentInstruction* instruction) {
  if (instruction == nullptr) return "";
  const PaymentInstruction& p = *instruction;

  // An empty currency counts as GEL and can therefore reach the standard rate. The raw form is
  // kept for the comparison in splitVAT; the XMLValue form is for output only.
  const std::string currency_raw = p.Amount.Currency.empty() ? std::string("GEL") : p.Amount.Currency;
  const std::string currency = XMLValue(currency_raw);
  const double gross = p.Amount.Float64();
  const VATSplit vat = splitVAT(p, currency_raw, gross);
  const std::string net = twoDecimals(vat.net);
  const std::string tax = twoDecimals(vat.tax);
  const std::string gross_text = twoDecimals(gross);
  // Without an execution date the result depends on the clock: the same payment gives a different
  // invoice on another UTC day.
  const std::string issue_date =
      p.ExecutionDate.empty() ? support::FormatDate(support::Timestamp::NowUTC()) : p.ExecutionDate;
  XMLLines x(kIndentWidth, 4096);
  auto money = [&](int level, std::string_view name, const std::string& value) {
    x.Leaf(level, name, "currencyID", currency, value);
  };

  x.Line(0, xmlbuilder::kXMLDeclaration);
  // The opening tag spans three Line calls and its closing bracket comes with the last, so nothing
  // may be written between them. The matching end tag is the final Close at level 0.
  x.Line(0, R"(<Invoice xmlns="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2")");
  x.Line(1, R"(xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2")");
  x.Line(1, R"(xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">)");
  x.Leaf(1, "cbc:CustomizationID", "urn:peppol:pint:billing-1@ge-1");
  x.Leaf(1, "cbc:ProfileID", "urn:peppol:bis:billing:rs-ge:2026");
  // The invoice number falls back to the message ID, whereas cbc:PaymentID further down uses the
  // end-to-end ID alone and may be empty.
  x.Leaf(1, "cbc:ID", XMLValue(firstNonEmpty(p.EndToEndID, p.MessageID)));
  x.Leaf(1, "cbc:IssueDate", XMLValue(issue_date));
  x.Leaf(1, "cbc:InvoiceTypeCode", "380");
  x.Leaf(1, "cbc:DocumentCurrencyCode", currency);

  x.Open(1, "cac:AccountingSupplierParty");
  x.Open(2, "cac:Party");
  x.Open(3, "cac:PartyName");
  x.Leaf(4, "cbc:Name", XMLValue(firstNonEmpty(p.Creditor.NameLatin, p.Creditor.Name)));
  x.Close(3, "cac:PartyName");
  renderPostalAddress(x, p.Creditor.Address, XMLValue(p.Creditor.Address.Country));
  if (!p.Registers.CreditorTaxID.empty()) renderPartyTaxScheme(x, XMLValue(p.Registers.CreditorTaxID), "VAT");
  x.Close(2, "cac:Party");
  x.Close(1, "cac:AccountingSupplierParty");

  // The customer is always the Vovizazn payer, known to the revenue service
  // by its taxpayer number.
  x.Open(1, "cac:AccountingCustomerParty");
  x.Open(2, "cac:Party");
  x.Open(3, "cac:PartyName");
  x.Leaf(4, "cbc:Name", XMLValue(firstNonEmpty(p.Debtor.NameLatin, p.Debtor.Name)));
  x.Close(3, "cac:PartyName");
  renderPostalAddress(x, p.Debtor.Address, "GE");
  if (!p.Registers.DebtorTaxID.empty()) {
    // The payer's number gets a country prefix, 405612874 becoming GE-405612874; the supplier's
    // tax ID above is written as stored.
    renderPartyTaxScheme(x, XMLValue("GE-" + p.Registers.DebtorTaxID), "RS.GE-TIN");
  }
  x.Close(2, "cac:Party");
  x.Close(1, "cac:AccountingCustomerParty");

  x.Open(1, "cac:PaymentMeans");
  x.Leaf(2, "cbc:PaymentMeansCode", "30");
  x.Leaf(2, "cbc:PaymentID", XMLValue(p.EndToEndID));
  x.Open(2, "cac:PayeeFinancialAccount");
  x.Leaf(3, "cbc:ID", XMLValue(p.Creditor.Account));
  if (!p.CreditorAgent.BIC.empty()) {
    x.Open(3, "cac:FinancialInstitutionBranch");
    x.Leaf(4, "cbc:ID", XMLValue(p.CreditorAgent.BIC));
    x.Close(3, "cac:FinancialInstitutionBranch");
  }
  x.Close(2, "cac:PayeeFinancialAccount");
  x.Close(1, "cac:PaymentMeans");

  x.Open(1, "cac:TaxTotal");
  // There is a single subtotal, so the total tax and the subtotal's tax are the same text.
  money(2, "cbc:TaxAmount", tax);
  x.Open(2, "cac:TaxSubtotal");
  money(3, "cbc:TaxableAmount", net);
  money(3, "cbc:TaxAmount", tax);
  renderTaxCategory(x, 3, "cac:TaxCategory", vat);
  x.Close(2, "cac:TaxSubtotal");
  x.Close(1, "cac:TaxTotal");

  x.Open(1, "cac:LegalMonetaryTotal");
  // With one line and no further charges, the line sum equals the tax-exclusive amount and the
  // payable amount equals the tax-inclusive one.
  money(2, "cbc:LineExtensionAmount", net);
  money(2, "cbc:TaxExclusiveAmount", net);
  money(2, "cbc:TaxInclusiveAmount", gross_text);
  money(2, "cbc:PayableAmount", gross_text);
  x.Close(1, "cac:LegalMonetaryTotal");

  x.Open(1, "cac:InvoiceLine");
  x.Leaf(2, "cbc:ID", "1");
  // The quantity is fixed at one, which is why the unit price below can be the whole net amount.
  x.Leaf(2, "cbc:InvoicedQuantity", "unitCode", "C62", "1.00");
  money(2, "cbc:LineExtensionAmount", net);
  x.Open(2, "cac:Item");
  // Both candidates are fields of the instruction, so the reference stays valid. The fixed text is
  // used only when both are empty; a remittance of spaces counts as present.
  const std::string& description = firstNonEmpty(p.Registers.CleanRemittance, p.RawRemittance);
  x.Leaf(3, "cbc:Description", XMLValue(description.empty() ? std::string("Commercial Settlement") : description));
  renderTaxCategory(x, 3, "cac:ClassifiedTaxCategory", vat);
  x.Close(2, "cac:Item");
  x.Open(2, "cac:Price");
  money(3, "cbc:PriceAmount", net);
  x.Close(2, "cac:Price");
  x.Close(1, "cac:InvoiceLine");

  x.Close(0, "Invoice");
  // Finish is called on the moved builder, so x must not be used after this.
  return std::move(x).Finish();
}

}  // namespace vel::phases
