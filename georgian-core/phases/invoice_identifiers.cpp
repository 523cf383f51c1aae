#include <re2/re2.h>

#include <algorithm>
#include <unordered_set>

#include "library/catalog.h"
#include "m2m/bic_directory.h"
#include "phases/invoice_parser.h"
#include "support/strings.h"
#include "support/unicode.h"
#include "support/utf8.h"
#include "validator/iban.h"

namespace vel::phases {

namespace {

bool isASCIIUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isASCIIDigit(char c) { return c >= '0' && c <= '9'; }

// The shortest IBAN of any country; no candidate starts closer to the end.
constexpr size_t kShortestIBAN = 15;

// True when the character that ends at `end` is a letter or digit.
bool letterOrDigitBefore(std::string_view text, size_t end) {
  if (end == 0) return false;
  const char32_t r = support::DecodeLastRune(text, end).rune;
  return support::IsLetterRune(r) || support::IsDigitRune(r);
}

// A list in order of first appearance, each value once; a document may be
// long, so membership is not a linear search.
class onceList {
 public:
  bool Has(const std::string& value) const { return seen_.count(value) != 0; }
  void Add(std::string value) {
    if (seen_.insert(value).second) list_.push_back(std::move(value));
  }
  std::vector<std::string> Take() { return std::move(list_); }

 private:
  std::vector<std::string> list_;
  std::unordered_set<std::string> seen_;
};

bool isBICShaped(const std::string& bic) {
  return (bic.size() == 8 || bic.size() == 11) &&
         std::all_of(bic.begin(), bic.end(), [](char c) { return isASCIIUpper(c) || isASCIIDigit(c); });
}

}  // namespace

std::vector<std::string> collectValidIBANs(std::string_view text) {
  const library::Catalog& catalog = library::Get();
  const std::string upper = support::ToUpper(text);
  onceList found;
  for (size_t i = 0; i + kShortestIBAN <= upper.size(); ++i) {
    if (!isASCIIUpper(upper[i]) || !isASCIIUpper(upper[i + 1]) || !isASCIIDigit(upper[i + 2]) ||
        !isASCIIDigit(upper[i + 3]) || letterOrDigitBefore(upper, i)) {
      continue;
    }
    auto spec = catalog.IBANByCountry.find(upper.substr(i, 2));
    if (spec == catalog.IBANByCountry.end()) continue;
    const auto length = static_cast<size_t>(spec->second->Length);
    // The print form groups the IBAN with blanks or hyphens.
    std::string candidate;
    for (size_t j = i; j < upper.size() && candidate.size() < length; ++j) {
      const char c = upper[j];
      if (isASCIIUpper(c) || isASCIIDigit(c)) {
        candidate.push_back(c);
      } else if (c != ' ' && c != '-') {
        break;
      }
    }
    if (candidate.size() == length && !found.Has(candidate) && validator::ValidateAnyIBAN(candidate).ok()) {
      found.Add(std::move(candidate));
    }
  }
  return found.Take();
}

std::vector<std::string> collectPlausibleBICs(std::string_view text) {
  static const RE2 labelled(
      R"((?i)(?:swift[ \t]*/[ \t]*bic|bic[ \t]*/[ \t]*swift|swift|bic)[ \t]*(?:code)?[ \t]*[:=\-]?[ \t]*\b([A-Z]{4}[A-Z]{2}[A-Z0-9]{2}(?:[A-Z0-9]{3})?)\b)");
  static const RE2 bare(R"(\b([A-Z]{4}[A-Z]{2}[A-Z0-9]{2}(?:[A-Z0-9]{3})?)\b)");
  // Capitalised words that have the shape of a BIC but are headings.
  static const RE2 stopWord(
      "^(?:INVOICE|SELLER|BUYER|AMOUNT|PAYMENT|ADDRESS|COMPANY|ACCOUNT|COUNTRY|GERMANY|TURKIYE|VOVIZAZ|DEFAULT|"
      "PURPOSE|SERVICE|CUSTOME|BENEFIC|ORIGINA|SUPPLIE|CONTRAC)");
  const library::Catalog& catalog = library::Get();
  onceList found;

  re2::StringPiece rest(text.data(), text.size());
  re2::StringPiece group;
  while (RE2::FindAndConsume(&rest, labelled, &group)) {
    std::string bic = support::ToUpper(support::TrimSpace(std::string_view(group.data(), group.size())));
    if (isBICShaped(bic) && catalog.IsValidCountryISO2(std::string_view(bic).substr(4, 2))) found.Add(std::move(bic));
  }

  const std::string upper = support::ToUpper(text);
  rest = re2::StringPiece(upper);
  while (RE2::FindAndConsume(&rest, bare, &group)) {
    std::string bic(group.data(), group.size());
    if (!found.Has(bic) && !RE2::PartialMatch(bic, stopWord) && m2m::LookupBIC(bic).second) found.Add(std::move(bic));
  }
  return found.Take();
}

}  // namespace vel::phases
