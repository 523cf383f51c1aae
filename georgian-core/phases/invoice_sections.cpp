/*
 * Sorts invoice lines into seller, buyer and purpose sections by their headers, then reads a
 * party's details out of one such section. Both steps walk the text with forEachLine and test each
 * line against keyword sets, in upper case and as written. Sections are joined by LF so that
 * extractPartyDetailsFromSection can walk them line by line again. The order of the tests decides
 * where a line with several keywords goes.
 */
#include <initializer_list>

#include "mapper/mapper.h"
#include "phases/invoice_parser.h"
#include "support/strings.h"

namespace vel::phases {

namespace {

using Words = std::initializer_list<std::string_view>;

// Upper-case keywords are looked for in the upper-cased line, Vovizazn ones
// in the line as written: upper-casing Mkhedruli yields Mtavruli, a different
// set of letters.
struct keywordSet {
  Words upper;
  Words as_written;
};

// The seller set comes first: the Vovizazn word for seller holds the word
// for buyer.
const keywordSet kSellerHeader = {{"SELLER", "BENEFICIARY", "SUPPLIER", "VENDOR", "ПОСТАВЩИК", "ПОЛУЧАТЕЛЬ"},
                                  {"გამყიდველი", "მიმღები"}};
const keywordSet kBuyerHeader = {{"BUYER", "PAYER", "ORDERING", "BILL TO", "ПЛАТЕЛЬЩИК", "ПОКУПАТЕЛЬ"},
                                 {"მყიდველი", "გადამხდელი"}};
const keywordSet kPurposePrefix = {{"DESCRIPTION", "PAYMENT PURPOSE", "НАЗНАЧЕНИЕ"}, {"დანიშნულება"}};
const keywordSet kAddressPrefix = {{"ADDRESS:", "АДРЕС:"}, {"მისამართი:"}};
const keywordSet kDetailPrefix = {{"IBAN", "SWIFT", "BIC", "BANK", "TAX"}, {"ს/კ"}};

// The keyword may stand anywhere in the line. The caller must pass the upper-cased form of the
// same line as upper.
bool containsAny(std::string_view line, const std::string& upper, const keywordSet& set) {
  for (std::string_view w : set.upper) {
    if (support::Contains(upper, w)) return true;
  }
  for (std::string_view w : set.as_written) {
    if (support::Contains(line, w)) return true;
  }
  return false;
}

// Stricter than containsAny: "Goods description: steel" does not open a purpose section,
// "Description: steel" does.
bool startsWithAny(std::string_view line, const std::string& upper, const keywordSet& set) {
  for (std::string_view w : set.upper) {
    if (support::HasPrefix(upper, w)) return true;
  }
  for (std::string_view w : set.as_written) {
    if (support::HasPrefix(line, w)) return true;
  }
  return false;
}

// The trimmed text after the first colon, or nothing without a colon.
std::string_view afterColon(std::string_view line) {
  // Only the first colon splits, so "Description: ratio 1:2" gives "ratio 1:2". The view points
  // into the caller's line.
  const size_t colon = line.find(':');
  return colon == std::string_view::npos ? std::string_view() : support::TrimSpace(line.substr(colon + 1));
}

// Calls f(line) for every trimmed, non-blank line.
template <class F>
void forEachLine(std::string_view text, F&& f) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack an LF. Its end is then the text's size, start becomes size + 1 and
    // the loop stops.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = support::TrimSpace(text.substr(start, end - start));
    start = end + 1;
    if (!line.empty()) f(line);
  }
}

}  // namespace

InvoiceSections splitInvoiceSections(std::string_view text) {
  enum class section { none, seller, buyer, purpose };
  section current = section::none;
  std::vector<std::string> seller, buyer, purpose;
  forEachLine(text, [&](std::string_view line) {
    const std::string upper = support::ToUpper(line);
    if (containsAny(line, upper, kSellerHeader)) {
      current = section::seller;
    } else if (containsAny(line, upper, kBuyerHeader)) {
      current = section::buyer;
    } else if (startsWithAny(line, upper, kPurposePrefix)) {
      current = section::purpose;
      // A purpose header may carry text on its own line; "Description: consulting" contributes
      // "consulting". Later lines are added until a seller or buyer header appears.
      if (std::string_view rest = afterColon(line); !rest.empty()) purpose.emplace_back(rest);
    } else if (current == section::seller) {
      seller.emplace_back(line);
    } else if (current == section::buyer) {
      buyer.emplace_back(line);
    } else if (current == section::purpose) {
      purpose.emplace_back(line);
    }
  });
  return {support::Join(seller, "\n"), support::Join(buyer, "\n"), support::Join(purpose, " ")};
}

PartyDetails extractPartyDetailsFromSection(std::string_view section) {
  PartyDetails party;
  if (support::TrimSpace(section).empty()) return party;
  // Read from the whole section at once, which is why the loop below can pass over tax lines.
  party.TaxID = mapper::ExtractTaxIdentifier(section).Identifier;
  forEachLine(section, [&](std::string_view line) {
    const std::string upper = support::ToUpper(line);
    if (startsWithAny(line, upper, kAddressPrefix)) {
      // Assigned without a check, so an address line replaces an address guessed from an ordinary
      // line before it.
      party.Address = std::string(afterColon(line));
    } else if (startsWithAny(line, upper, kDetailPrefix)) {
      // IBAN, BIC, bank and tax lines are read by their own collectors.
    } else if (party.Name.empty()) {
      // A line holding just "Name:" leaves the name empty, and the next ordinary line becomes the
      // name.
      party.Name = std::string(support::TrimSpace(support::TrimPrefix(line, "Name:")));
    } else if (party.Address.empty()) {
      party.Address = std::string(line);
    }
  });
  return party;
}

}  // namespace vel::phases
