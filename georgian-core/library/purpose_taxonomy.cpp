// The curated purpose vocabulary arranged by group. Rows of curated purpose
// codes take their Vovizazn and Russian names, keywords, category purpose and
// group from the purpose-code table; DIVI and ROYB are not ExternalPurpose1Code
// entries and carry their own.
#include <map>

#include "library/tables.h"

namespace vel::library {

namespace {

// Picks a code for the taxonomy and gives it a short English name, which is used in place of the
// longer ISO wording.
struct TaxonomyRow {
  const char* Code;
  const char* NameEN;
};

// The order here is the order of the finished taxonomy. Being curated does not bring a code in by
// itself: LICF and UBIL have curated rows but are not listed.
const TaxonomyRow kTaxonomy[] = {
    {"GDDS", "Purchase / Sale of Goods"},
    {"SCVE", "Purchase / Sale of Services"},
    {"TRAD", "Trade Services, Freight & Logistics"},
    {"SUPP", "Supplier Payment (Contract Settlement)"},
    {"ADVA", "Advance Payment / Prepayment"},
    {"COMC", "Commercial Credit / Invoice Settlement"},
    {"COMM", "Commission / Brokerage Fee"},
    {"TAXS", "Tax Payment (State Treasury / RS.ge)"},
    {"GOVT", "Government / Municipal Agency Payment"},
    {"INTC", "Intra-Company Transfer"},
    {"ACCT", "Account Management (Between Own Accounts)"},
    {"TREA", "Corporate Treasury / FX Settlement"},
    {"DIVI", "Dividend Distribution"},
    {"LOAN", "Loan Disbursement / Repayment"},
    {"INTE", "Interest Payment"},
    {"SALA", "Salary / Payroll Payment"},
    {"BONU", "Bonus / Incentive Payment"},
    {"PENS", "Pension Contribution / Payment"},
    {"RENT", "Rent / Lease Payment"},
    {"INSU", "Insurance Premium"},
    {"ROYB", "Royalties / License / Franchise Fee"},
    {"CHAR", "Charity / Grant / Donation"},
    {"EDUC", "Education / Tuition / Training"},
    {"MDCS", "Medical & Healthcare Services"},
};

// Complete rows for codes that buildTaxonomy must not look up in the purpose-code table. The map
// key has to equal the Code inside the row, since the search goes by the key and the output shows
// the Code.
const std::map<std::string, PurposeTaxonomyEntry>& ownRows() {
  static const std::map<std::string, PurposeTaxonomyEntry> rows = {
      {"DIVI",
       {"DIVI", "DIVI", "Financial & Investment", "Dividend Distribution", "დივიდენდის განაწილება / გაცემა",
        "Выплата дивидендов учредителям / акционерам",
        {"დივიდენდი", "დივიდენდის", "dividend", "dividends", "shareholder distribution", "дивиденд"}}},
      {"ROYB",
       {"ROYB", "SUPP", "Real Estate, IP & Insurance", "Royalties / License / Franchise Fee",
        "როიალტი / სალიცენზიო ანაზღაურება", "Выплата роялти, паушального взноса или авторского вознаграждения",
        {"როიალტი", "ლიცენზია", "ფრანშიზა", "საავტორო", "royalty", "royalties", "license fee", "franchise",
         "copyright", "роялти", "лицензи", "франшиз", "авторск"}}},
  };
  return rows;
}

std::vector<PurposeTaxonomyEntry> buildTaxonomy() {
  std::map<std::string, const PurposeCodeEntry*> purpose;
  for (const auto& p : PurposeCodeTable()) purpose[p.Code] = &p;
  std::vector<PurposeTaxonomyEntry> rows;
  for (const auto& t : kTaxonomy) {
    // Own rows are tried first and taken whole, including their English name, so renaming DIVI or
    // ROYB takes effect in ownRows and not in kTaxonomy.
    if (auto own = ownRows().find(t.Code); own != ownRows().end()) {
      rows.push_back(own->second);
      continue;
    }
    // Throws std::out_of_range if a listed code is neither an own row nor in the purpose-code
    // table, so a new entry in kTaxonomy needs one of the two.
    const PurposeCodeEntry& p = *purpose.at(t.Code);
    // The localized definitions serve as names here. The strings are copied, so the taxonomy does
    // not depend on the source row.
    rows.push_back({p.Code, p.CategoryPurpose, p.Group, t.NameEN, p.DefinitionKA, p.DefinitionRU, p.Keywords});
  }
  return rows;
}

}  // namespace

const std::vector<PurposeTaxonomyEntry>& PurposeTaxonomyTable() {
  static const std::vector<PurposeTaxonomyEntry> rows = buildTaxonomy();
  return rows;
}

}  // namespace vel::library
