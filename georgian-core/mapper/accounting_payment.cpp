/*
 * Turns the key table of an accounting export into a payment instruction. fieldReader scans the
 * table once, folds each key with a non-blank value, looks it up in the shared vocabulary and
 * keeps one trimmed value per logical field; paymentFromFields then reads those values and fills
 * the instruction. The key lists do double duty: their contents feed the vocabulary and their
 * addresses identify the fields, so a new field needs both a constant and an entry in kFields.
 * Missing fields raise no error here: they stay empty or take a default.
 */
#include "mapper/accounting_payment.h"

#include <initializer_list>
#include <unordered_map>

#include "domain/payer_profile.h"
#include "sanitizer/text.h"
#include "support/crypto.h"
#include "support/goformat.h"
#include "support/numbers.h"
#include "support/strings.h"
#include "support/timestamp.h"
#include "support/unicode.h"
#include "support/utf8.h"

namespace vel::mapper {

namespace {

using domain::PaymentInstruction;
using Keys = std::initializer_list<std::string_view>;

// The keys each logical field may come under, in order of preference.
const Keys kDocumentNumber = {"Номер", "DocumentNumber", "DocNo", "ნომერი"};
const Keys kCurrency = {"Currency", "Валюта", "ვალუტა", "AccountCurrencyCode"};
const Keys kAmount = {"Amount", "Сумма", "თანხა"};
const Keys kPayerName = {"Payer", "PayerName", "Плательщик", "Плательщик1", "გადამხდელი", "Sender"};
const Keys kPayerTaxID = {"PayerTIN", "PayerSK", "ПлательщикИНН", "ს/კ", "საიდენტიფიკაციო კოდი"};
const Keys kPayerAccount = {"PayerIBAN",           "PayerAccount",          "ПлательщикРасчСчет",
                            "ПлательщикСчет",      "გადამხდელის ანგარიში", "ანგარიში"};
const Keys kPayerBIC = {"PayerBIC", "ПлательщикБИК", "ბანკის კოდი", "SWIFT"};
const Keys kPayerCity = {"PayerCity", "ГородПлательщика", "გადამხდელის ქალაქი"};
const Keys kPayerAddress = {"PayerAddress", "АдресПлательщика", "გადამხდელის მისამართი"};
const Keys kPayeeName = {"Payee", "PayeeName", "Получатель", "Получатель1", "მიმღები", "Beneficiary"};
const Keys kPayeeTaxID = {"PayeeTIN", "PayeeSK", "ПолучательИНН", "მიმღების ს/კ", "TreasuryCode", "ხაზინის კოდი"};
const Keys kPayeeAccount = {"PayeeIBAN", "PayeeAccount", "ПолучательРасчСчет", "ПолучательСчет",
                            "მიმღების ანგარიში"};
const Keys kPayeeBIC = {"PayeeBIC", "ПолучательБИК", "ПолучательSWIFT", "მიმღების ბანკის კოდი"};
const Keys kPayeeBankName = {"PayeeBankName", "ПолучательБанк1", "მიმღების ბანკი"};
const Keys kPayeeCountry = {"PayeeCountry", "СтранаПолучателя", "ქვეყანა"};
const Keys kPayeeCity = {"PayeeCity", "ГородПолучателя", "ქალაქი"};
const Keys kPayeeStreet = {"PayeeStreet", "УлицаПолучателя", "ქუჩა"};
const Keys kPayeeBuilding = {"PayeeBuilding", "ДомПолучателя", "შენობა"};
const Keys kPayeePostCode = {"PayeePostCode", "ИндексПолучателя", "საფოსტო ინდექსი"};
const Keys kPayeeAddress = {"PayeeAddress", "АдресПолучателя", "მისამართი"};
const Keys kRemittance = {"Purpose", "Remittance", "НазначениеПлатежа", "დანიშნულება"};
const Keys kPurposeCode = {"PurposeCode", "КодНазначения", "მიზნის კოდი"};
const Keys kChargeBearer = {"ChargeBearer", "ChrgBr", "Комиссия", "საკომისიო"};
const Keys kTaxpayerName = {"TaxpayerName", "ПлательщикНалогаИмя", "გადასახადის გადამხდელი"};
const Keys kTaxpayerCode = {"TaxpayerCode", "ПлательщикНалогаИНН", "გადამხდელის კოდი"};
const Keys kIntermediaryBIC = {"IntermediaryBIC", "IntrmyBic", "БанкПосредникБИК", "შუამავალი ბანკის კოდი"};
const Keys kIntermediaryName = {"IntermediaryName", "IntrmyName", "БанкПосредникНаименование", "შუამავალი ბანკი"};
const Keys kEndToEndID = {"EndToEndId", "E2E", "УИП"};

// Every field, so that the vocabulary can be indexed once.
const Keys* const kFields[] = {
    &kDocumentNumber, &kCurrency,      &kAmount,        &kPayerName,       &kPayerTaxID,       &kPayerAccount,
    &kPayerBIC,       &kPayerCity,     &kPayerAddress,  &kPayeeName,       &kPayeeTaxID,       &kPayeeAccount,
    &kPayeeBIC,       &kPayeeBankName, &kPayeeCountry,  &kPayeeCity,       &kPayeeStreet,      &kPayeeBuilding,
    &kPayeePostCode,  &kPayeeAddress,  &kRemittance,    &kPurposeCode,     &kChargeBearer,     &kTaxpayerName,
    &kTaxpayerCode,   &kIntermediaryBIC, &kIntermediaryName, &kEndToEndID,
};
// Doubles as the "no such field" result of fieldIndex and as the size of the reader's slot array.
constexpr size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);

// Finds a field by the address of its key list, not by its contents. A copy of a list, or a list
// left out of kFields, yields kFieldCount, and Read then gives an empty string.
size_t fieldIndex(const Keys& keys) {
  for (size_t i = 0; i < kFieldCount; ++i) {
    if (kFields[i] == &keys) return i;
  }
  return kFieldCount;
}

// The key with every code point simply case-folded: two keys are equal
// ignoring letter case exactly when their folded forms are equal.
std::string foldedKey(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  // Plain ASCII keys skip the decoding of code points: "PayerBIC" becomes "payerbic" byte by byte.
  if (support::AllBytesIn(key, 0, 0x7F)) {
    for (char c : key) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return out;
  }
  support::ForEachRune(key, [&](char32_t r, size_t, size_t) { support::AppendRune(out, support::SimpleFoldRune(r)); });
  return out;
}

// What a folded key resolves to; field is an index into kFields and also into the reader's slots.
struct vocabularyKey {
  size_t field;
  size_t preference;  // 0 for the field's first key
};

// Folded key -> the field it supplies, built once.
const std::unordered_map<std::string, vocabularyKey>& vocabulary() {
  // The static local is initialised on the first call, and the language makes concurrent first
  // calls wait for it; afterwards the map is only read.
  static const std::unordered_map<std::string, vocabularyKey> index = [] {
    std::unordered_map<std::string, vocabularyKey> m;
    for (size_t f = 0; f < kFieldCount; ++f) {
      size_t preference = 0;
      // emplace keeps the first entry, so a key listed under two fields would belong to the one
      // earlier in kFields. "DocNo" is stored as "docno" with field 0 and preference 2.
      for (std::string_view key : *kFields[f]) m.emplace(foldedKey(key), vocabularyKey{f, preference++});
    }
    return m;
  }();
  return index;
}

// Each field's value: of the entries whose key equals one of the field's
// keys ignoring case and whose value is not blank, the one under the most
// preferred key (the first in the table among equals). One pass over the
// table, whatever the export's length.
class fieldReader {
 public:
  explicit fieldReader(const AccountingKeyTable& table) {
    const auto& words = vocabulary();
    for (const auto& [key, value] : table) {
      const std::string_view trimmed = support::TrimSpace(value);
      // Skipped before the lookup, so a blank value under a preferred key cannot hide a filled one
      // under a less preferred key.
      if (trimmed.empty()) continue;
      auto it = words.find(foldedKey(key));
      if (it == words.end()) continue;
      slot& s = slots_[it->second.field];
      // A lower number wins, and a tie keeps the earlier entry. With Sender=A followed by Payer=B,
      // preference 0 replaces preference 5 and the payer is B; in the opposite order Sender is
      // passed over.
      if (s.found && s.preference <= it->second.preference) continue;
      s = {true, it->second.preference, std::string(trimmed)};
    }
  }
  std::string Read(const Keys& keys) const {
    const size_t i = fieldIndex(keys);
    // An absent field, a blank one and an unlisted key list all read as empty, so callers test
    // only for emptiness.
    return i < kFieldCount ? slots_[i].value : "";
  }

 private:
  struct slot {
    bool found = false;
    size_t preference = 0;
    std::string value;
  };
  slot slots_[kFieldCount];
};

std::string latinUpper(std::string_view name) { return support::ToUpper(sanitizer::TransliterateToLatinX(name)); }

// Maps the SWIFT-style codes BEN and OUR to the domain's own, lets CRED, DEBT and SLEV through in
// capitals, and turns everything else, an empty field included, into shared charges.
std::string chargeBearerFrom(std::string_view field) {
  const std::string code = support::ToUpper(field);
  if (code == "BEN") return domain::kChargeCreditor;
  if (code == "OUR") return domain::kChargeDebtor;
  if (code == "CRED" || code == "DEBT" || code == "SLEV") return code;
  return domain::kChargeShared;
}

// Six hexadecimal digits of a digest of every field the order carries: two
// different orders with one document number on one day get different
// identifiers, the same order imported again gets the same ones.
std::string orderFingerprint(const fieldReader& field) {
  std::string all;
  // The digest follows the order of kFields, so reordering or adding fields changes the
  // identifiers of an order imported again. It covers the values chosen by the reader, not the key
  // spellings, so the same order under Russian or English keys gives the same digits.
  for (const Keys* keys : kFields) {
    all += field.Read(*keys);
    // The separator is added after empty fields too, so a value moving to another field changes
    // the digest, and "12","3" differs from "1","23".
    all += '\x1f';
  }
  return support::ToUpper(support::SHA256Hex(all).substr(0, 6));
}

// PREFIX-DATE-NUMBER-FINGERPRINT, within the 35 characters an ISO 20022
// identifier holds; an outsized document number gives way to the rest.
std::string orderIdentifier(const char* prefix, const std::string& date, const std::string& nth,
                            const std::string& fingerprint) {
  std::string id = std::string(prefix) + date + "-" + nth + "-" + fingerprint;
  // Both prefixes in use have 7 characters, so the full form takes 7 + 8 + 1 + 1 + 6 = 23 plus the
  // number's digits. A 12-digit number just fits in 35; a 13-digit one is left out, giving 22
  // characters.
  return id.size() <= 35 ? id : std::string(prefix) + date + "-" + fingerprint;
}

PaymentInstruction paymentFromFields(const fieldReader& field, std::string_view source, std::string hash) {
  // Read once, so that the dates, the identifiers and both time stamps agree even when the import
  // runs across midnight.
  const support::Timestamp now = support::Timestamp::NowUTC();
  const std::string date = support::FormatDate(now);                      // 2006-01-02
  const std::string compact_date = support::ReplaceAll(date, "-", "");  // 20060102

  Result<int64_t> number = support::Atoi(field.Read(kDocumentNumber));
  // An empty, unparsable, zero or negative document number becomes 1001, which then also appears
  // in the generated identifiers.
  const int64_t n = number.ok() && *number >= 1 ? *number : 1001;

  PaymentInstruction inst;
  const std::string currency = field.Read(kCurrency).empty() ? "GEL" : support::ToUpper(field.Read(kCurrency));
  const std::string amount = field.Read(kAmount);
  // A missing amount is parsed as 0.00; AsReceived.Amount below keeps the field's own text, empty
  // in that case.
  inst.Amount = domain::ParseMoney(amount.empty() ? "0.00" : amount, currency).first;

  const std::string payee_country = field.Read(kPayeeCountry);
  // No country counts as domestic, and "ge" equals "GE".
  const bool abroad = !payee_country.empty() && support::ToUpper(payee_country) != "GE";
  // Only GEL staying in the country takes the national rail: USD to a domestic payee goes by
  // SWIFT, and so does GEL to a payee in DE. The correspondent and remittance steps of the mapper
  // read this choice.
  inst.Rail = currency == "GEL" && !abroad ? domain::kRailATS : domain::kRailSWIFT;
  inst.ChargeBearer = chargeBearerFrom(field.Read(kChargeBearer));

  const std::string nth = support::Itoa(n);
  const std::string fingerprint = orderFingerprint(field);
  inst.EndToEndID = field.Read(kEndToEndID);
  // An identifier given by the export is kept as it stands, without the length limit applied to
  // generated ones; MessageID is generated in either case.
  if (inst.EndToEndID.empty()) inst.EndToEndID = orderIdentifier("GE-E2E-", compact_date, nth, fingerprint);
  inst.MessageID = orderIdentifier("VEL-GE-", compact_date, nth, fingerprint);
  inst.InstructionID = "INSTR-GE-" + nth;
  inst.DocumentNumber = n;
  // The day of the import in UTC; the vocabulary has no key for a date in the export.
  inst.ExecutionDate = date;
  inst.CreatedAt = now;
  inst.Priority = "NORM";

  domain::Party& debtor = inst.Debtor;
  debtor.Name = field.Read(kPayerName);
  debtor.NameLatin = latinUpper(debtor.Name);
  debtor.TaxID = field.Read(kPayerTaxID);
  debtor.Account = field.Read(kPayerAccount);
  // The export names the payer's town and street at most; building and post
  // code are always the terminal's own.
  debtor.Address.Country = domain::kPayerCountry;
  debtor.Address.TownName = field.Read(kPayerCity);
  if (debtor.Address.TownName.empty()) debtor.Address.TownName = domain::kPayerTown;
  debtor.Address.StreetName = field.Read(kPayerAddress);
  if (debtor.Address.StreetName.empty()) debtor.Address.StreetName = domain::kPayerStreet;
  debtor.Address.Building = domain::kPayerBuilding;
  debtor.Address.PostCode = domain::kPayerPostCode;

  domain::Party& creditor = inst.Creditor;
  creditor.Name = field.Read(kPayeeName);
  creditor.NameLatin = latinUpper(creditor.Name);
  creditor.TaxID = field.Read(kPayeeTaxID);
  creditor.Account = field.Read(kPayeeAccount);
  creditor.RawAddressStr = field.Read(kPayeeAddress);
  // Kept as the export wrote it; the capitals above served only the comparison.
  creditor.Address.Country = payee_country;
  creditor.Address.TownName = field.Read(kPayeeCity);
  creditor.Address.StreetName = field.Read(kPayeeStreet);
  creditor.Address.Building = field.Read(kPayeeBuilding);
  creditor.Address.PostCode = field.Read(kPayeePostCode);

  inst.DebtorAgent.BIC = field.Read(kPayerBIC);
  inst.CreditorAgent.BIC = field.Read(kPayeeBIC);
  inst.CreditorAgent.Name = field.Read(kPayeeBankName);

  inst.RawRemittance = field.Read(kRemittance);
  // May stay empty: mapPurpose then detects a code from the raw remittance.
  inst.Registers.PurposeCode = field.Read(kPurposeCode);

  // A record of the input beside the working fields, which later mapping steps may fill or change.
  inst.AsReceived.RawSource = std::string(source);
  inst.AsReceived.RawPayloadHash = std::move(hash);
  inst.AsReceived.DebtorName = debtor.Name;
  inst.AsReceived.CreditorName = creditor.Name;
  inst.AsReceived.Remittance = inst.RawRemittance;
  inst.AsReceived.CapturedAt = now;
  inst.AsReceived.Amount = field.Read(kAmount);

  // A taxpayer on whose behalf the payer pays.
  const std::string taxpayer_name = field.Read(kTaxpayerName);
  const std::string taxpayer_code = field.Read(kTaxpayerCode);
  // Either value is enough, and the other stays empty. With neither, UltimateDebtor stays unset,
  // which mapTaxRegister tests before it copies the tax identifier.
  if (!taxpayer_name.empty() || !taxpayer_code.empty()) {
    domain::Party ultimate;
    ultimate.Name = taxpayer_name;
    ultimate.NameLatin = latinUpper(taxpayer_name);
    ultimate.TaxID = taxpayer_code;
    inst.UltimateDebtor = std::move(ultimate);
  }
  // The BIC decides: a name without one is ignored and the agent stays unset, which leaves
  // AutoPopulateCorrespondent free to add one. An agent set here is not replaced by it.
  if (std::string bic = field.Read(kIntermediaryBIC); !bic.empty()) {
    domain::FinancialAgent intermediary;
    intermediary.BIC = std::move(bic);
    intermediary.Name = field.Read(kIntermediaryName);
    inst.IntermediaryAgt = std::move(intermediary);
  }
  return inst;
}

}  // namespace

domain::PaymentInstruction paymentFromKeyTable(const AccountingKeyTable& table, std::string_view source,
                                               std::string raw_payload_hash) {
  // The temporary reader lives until the call returns and holds copies of the values, so the
  // instruction does not depend on the table afterwards.
  return paymentFromFields(fieldReader(table), source, std::move(raw_payload_hash));
}

}  // namespace vel::mapper
