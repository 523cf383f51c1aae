/*
 * Turns the text of a payment QR code into a payment instruction. The entry point at the end trims
 * the text and tests it for three formats in a fixed order, and the first that matches picks the
 * reader. Each reader starts from an instruction with the default payer, fills in the creditor
 * side, and returns it with a source constant and a list of field labels. The readers report no
 * errors: an unreadable amount becomes zero, and several absent fields get fixed defaults.
 */
#include "phases/qr_reader.h"

#include <re2/re2.h>

#include <map>

#include "domain/payer_profile.h"
#include "m2m/bic_directory.h"
#include "phases/url_query.h"
#include "sanitizer/address.h"
#include "support/numbers.h"
#include "support/strings.h"
#include "support/utf8.h"

namespace vel::phases {

namespace {

using domain::PaymentInstruction;
using sanitizer::firstNonEmptyStr;

// An amount as a person or an issuer writes it (a decimal comma included),
// read the one way it can be read; zero when it cannot, so that "1,234" or
// "1.234" EUR is never taken for 1.23.
domain::Money readAmount(std::string_view text, std::string_view currency) {
  return domain::ParseMoney(text, currency).first;
}

std::string withoutSpaces(std::string_view text) { return support::ReplaceAll(text, " ", ""); }

// Reads the currency and the creditor's country, so both must be set before the call. GEL to a
// creditor in GE goes by ATS; GEL to DE, or EUR to GE, goes by SWIFT with shared charges.
void setATSOrSWIFT(PaymentInstruction& inst) {
  const bool domestic = inst.Amount.Currency == "GEL" && inst.Creditor.Address.Country == "GE";
  inst.Rail = domestic ? domain::kRailATS : domain::kRailSWIFT;
  inst.ChargeBearer = domestic ? domain::kChargeServiceLevel : domain::kChargeShared;
}

// ---- EPC ("BCD") ------------------------------------------------------------

std::vector<std::string> epcLines(std::string_view trimmed) {
  return support::Split(support::ReplaceAll(trimmed, "\r\n", "\n"), "\n");
}

// Seven lines reach down to the account; amount, purpose, reference and remittance may be missing.
// The size test must come first because it guards the access to lines[3].
bool looksLikeEPC(const std::vector<std::string>& lines) {
  return lines.size() >= 7 && support::TrimSpace(lines[0]) == "BCD" &&
         support::Contains(support::ToUpper(lines[3]), "SCT");
}

QRCodeRead readEPC(const std::vector<std::string>& lines) {
  // Lines are counted from 1; a missing line reads as empty.
  auto line = [&](size_t n) {
    // n must be at least 1, since 0 would pass the size test and index before the first line.
    return n <= lines.size() ? std::string(support::TrimSpace(lines[n - 1])) : std::string();
  };
  PaymentInstruction inst = domain::NewInstructionWithDefaultPayer();

  static const RE2 amountLine(R"(^([A-Z]{3})\s*([0-9]+(?:[.,][0-9]{1,3})?)$)");
  std::string code, number;
  // "EUR64800.00" splits into code "EUR" and number "64800.00". A lower-case code, a grouped
  // number such as "EUR1,234.50" or a missing line does not match and gives zero EUR.
  inst.Amount = RE2::FullMatch(line(8), amountLine, &code, &number) ? readAmount(number, code)
                                                                    : domain::NewMoneyFromFloat("EUR", 0);

  const std::string reference = line(10);
  inst.EndToEndID = reference.empty() ? "EPC-QR-001" : reference;
  inst.Rail = domain::kRailSWIFT;
  inst.ChargeBearer = domain::kChargeShared;

  inst.Creditor.Name = line(6);
  inst.Creditor.Account = withoutSpaces(line(7));
  inst.CreditorAgent.BIC = line(5);
  // A first guess from the account's prefix, "DE" for an account starting "DE89". It must run
  // before the directory lookup, whose country replaces it when the BIC is known.
  if (support::RuneCount(inst.Creditor.Account) >= 2) {
    inst.Creditor.Address.Country = std::string(support::HeadRunes(inst.Creditor.Account, 2));
  }
  if (auto [entry, known] = m2m::LookupBIC(inst.CreditorAgent.BIC); known) {
    inst.CreditorAgent.Name = entry.BankName;
    inst.Creditor.Address.Country = entry.Country;
    inst.Creditor.Address.TownName = entry.City;
  }
  if (inst.Creditor.Address.TownName.empty()) inst.Creditor.Address.TownName = "Munich";

  const std::string remittance = line(11);
  // Without a remittance line the reference stands in; if both are missing the text stays empty.
  inst.RawRemittance = remittance.empty() ? reference : remittance;
  inst.Registers.PurposeCode = line(9);

  // The label list is the same for every EPC code, so a label does not prove that its field was
  // filled.
  return {true,
          kSourceQREPC,
          std::move(inst),
          {"QR:EPC_BCD", "Creditor.Name", "Creditor.IBAN", "Creditor.BIC", "Amount", "Currency", "PurposeCode",
           "Remittance"}};
}

// ---- Vovizazn national-bank payment link -------------------------------------

bool looksLikePaymentLink(std::string_view trimmed) {
  // Besides the two schemes, any text holding both "iban=" and "amount=" counts, whatever its
  // prefix. The lowered copy serves only this test; the reader gets the text in its own case.
  const std::string lower = support::ToLower(trimmed);
  return support::HasPrefix(lower, "nbg://") || support::HasPrefix(lower, "gepay://") ||
         (support::Contains(lower, "iban=") && support::Contains(lower, "amount="));
}

QRCodeRead readPaymentLink(std::string_view trimmed) {
  const size_t question = trimmed.find('?');
  // With no question mark the whole text is parsed as the query, so a bare "iban=...&amount=..."
  // works too.
  const auto query = parseURLQuerySimple(question == std::string_view::npos ? trimmed : trimmed.substr(question + 1));
  // The returned view points into query, which must outlive it. A missing key and an empty value
  // look alike, so both fall through to the defaults below.
  auto get = [&](const char* key) -> std::string_view {
    auto it = query.find(key);
    return it == query.end() ? std::string_view() : std::string_view(it->second);
  };
  PaymentInstruction inst = domain::NewInstructionWithDefaultPayer();

  // Settled before the amount, because the amount is parsed for this currency; "ccy" wins over
  // "currency".
  const std::string currency = support::ToUpper(firstNonEmptyStr({get("ccy"), get("currency"), "GEL"}));
  inst.Amount = readAmount(get("amount"), currency);
  inst.EndToEndID = firstNonEmptyStr({get("e2e"), get("invoice"), "QR-GE-001"});

  inst.Creditor.Name = std::string(get("name"));
  inst.Creditor.TaxID = std::string(get("tin"));
  inst.Creditor.Account = withoutSpaces(support::ToUpper(get("iban")));
  inst.CreditorAgent.BIC = support::ToUpper(get("bic"));

  domain::PostalAddress address;
  address.Country = firstNonEmptyStr({support::ToUpper(get("country")), "GE"});
  address.TownName = firstNonEmptyStr({get("city"), "Tbilisi"});
  address.StreetName = std::string(get("street"));
  address.Building = std::string(get("bldg"));
  address.PostCode = std::string(get("post"));
  inst.Creditor.Address = std::move(address);

  inst.RawRemittance = firstNonEmptyStr({get("remittance"), get("purpose"), "QR Payment"});
  inst.Registers.PurposeCode = support::ToUpper(get("purp"));
  // Has to follow the amount and the address. A link with neither currency nor country defaults to
  // GEL and GE, and so takes ATS.
  setATSOrSWIFT(inst);

  return {true,
          kSourceQRNBG,
          std::move(inst),
          {"QR:NBG_PAY", "Creditor.Name", "Creditor.TIN", "Creditor.IBAN", "Amount", "Currency", "Remittance"}};
}

// ---- GOST R 56042 ("ST00012") -----------------------------------------------

QRCodeRead readST00012(std::string_view trimmed) {
  std::map<std::string, std::string> values;
  std::vector<std::string> parts = support::Split(trimmed, "|");
  // Starts at 1 to skip the format tag. Only the first equals sign splits, so "Purpose=a=b" stores
  // "a=b" under "purpose"; a repeated key keeps its last value.
  for (size_t i = 1; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    const size_t eq = part.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    values[support::ToLower(support::TrimSpace(part.substr(0, eq)))] =
        std::string(support::TrimSpace(part.substr(eq + 1)));
  }
  // Keys were stored in lower case, so they must be asked for in lower case.
  auto get = [&](const char* key) -> std::string {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  };
  PaymentInstruction inst = domain::NewInstructionWithDefaultPayer();

  // The format gives the sum in minor units.
  Result<int64_t> minor = support::Atoi(get("sum"));
  // The number is stored as it stands, without the decimal parser: "Sum=150050" becomes 150050
  // minor units, that is 1500.50 GEL. A sum that does not parse becomes 0.
  inst.Amount.Minor = minor.ok() ? *minor : 0;
  inst.Amount.Currency = firstNonEmptyStr({support::ToUpper(get("currency")), "GEL"});

  inst.Creditor.Name = get("name");
  inst.Creditor.Account = get("personalacc");
  inst.Creditor.TaxID = get("payeetin");
  inst.CreditorAgent.BIC = get("bic");
  inst.Creditor.Address.TownName = "Tbilisi";
  inst.Creditor.Address.Country = "GE";
  inst.RawRemittance = get("purpose");

  return {true,
          kSourceQRST00012,
          std::move(inst),
          {"QR:ST00012", "Creditor.Name", "Creditor.Account", "Amount", "Remittance"}};
}

}  // namespace

// EPC is tested first because its remittance line may itself contain "iban=" and "amount=", which
// would pass the link test. Text that fits no format yields a default-constructed result.
QRCodeRead tryParseQRCodePayload(std::string_view text) {
  const std::string_view trimmed = support::TrimSpace(text);
  if (const auto lines = epcLines(trimmed); looksLikeEPC(lines)) return readEPC(lines);
  if (looksLikePaymentLink(trimmed)) return readPaymentLink(trimmed);
  if (support::HasPrefix(trimmed, "ST00012|")) return readST00012(trimmed);
  return {};
}

}  // namespace vel::phases
