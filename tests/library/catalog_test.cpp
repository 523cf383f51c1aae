/*
 * Pins the reference catalog: row counts, list order, lookup indexes, country and IBAN resolution,
 * and the agreement between tables that repeat the same facts. The tests read one shared const
 * object from Get(), whose indexes hold pointers to rows, so some checks compare addresses and not
 * just values. Country rows are checked against IBAN structures, and taxonomy rows against purpose
 * codes. Counts and code lists are written out literally, so adding, removing or moving a row
 * means updating them here.
 */
#include "library/catalog.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <algorithm>
#include <set>

#include "support/strings.h"
#include "validator/iban.h"

namespace vel::library {
namespace {

// Copies the codes in list order, so a joined result checks order as well as content.
template <class T>
std::vector<std::string> codesOf(const std::vector<T>& rows) {
  std::vector<std::string> codes;
  for (const auto& r : rows) codes.push_back(r.Code);
  return codes;
}

// Looks for a neighbouring pair whose left code is greater than or equal to the right one. Finding
// none proves strictly ascending order, so a duplicate such as AD, AD fails as well. Lists of zero
// or one row pass.
template <class T>
bool ascendingByCode(const std::vector<T>& rows) {
  auto codes = codesOf(rows);
  return std::adjacent_find(codes.begin(), codes.end(), std::greater_equal<>()) == codes.end();
}

TEST(Catalog, TablesHaveTheirCountsAndIndexesCoverThem) {
  const Catalog& c = Get();
  EXPECT_EQ(c.RulepackVersion, "2.3.1");
  EXPECT_EQ(c.PurposeCodes.size(), 366u);
  EXPECT_EQ(c.CategoryPurposes.size(), 49u);
  EXPECT_EQ(c.Countries.size(), 249u);
  EXPECT_EQ(c.IBANSpecs.size(), 89u);
  EXPECT_EQ(c.Currencies.size(), 177u);
  EXPECT_EQ(c.TreasuryCodes.size(), 10u);
  EXPECT_EQ(c.VovizaznCities.size(), 35u);
  EXPECT_EQ(c.TbilisiDistricts.size(), 16u);
  EXPECT_EQ(c.InternationalHubs.size(), 27u);
  EXPECT_EQ(c.PurposeTaxonomy.size(), 24u);
  // Far more aliases than the 249 countries, since one country has several spellings and
  // languages; the count is of distinct keys.
  EXPECT_EQ(c.CountryAliasToISO2.size(), 633u);
  // Every key unique: each index is as large as its list.
  EXPECT_EQ(c.PurposeByCode.size(), 366u);
  EXPECT_EQ(c.CategoryByCode.size(), 49u);
  EXPECT_EQ(c.CountryByCode.size(), 249u);
  EXPECT_EQ(c.IBANByCountry.size(), 89u);
  EXPECT_EQ(c.CurrencyByCode.size(), 177u);
  EXPECT_EQ(c.TreasuryByCode.size(), 10u);
}

TEST(Catalog, ListsKeepTheirPublishedOrder) {
  const Catalog& c = Get();
  EXPECT_TRUE(ascendingByCode(c.Countries));
  EXPECT_TRUE(ascendingByCode(c.IBANSpecs));
  EXPECT_TRUE(ascendingByCode(c.Currencies));
  EXPECT_TRUE(ascendingByCode(c.PurposeCodes));
  EXPECT_EQ(c.Countries.front().Code, "AD");
  EXPECT_EQ(c.Countries.back().Code, "ZW");
  EXPECT_EQ(c.Currencies.front().Code, "AED");
  EXPECT_EQ(c.Currencies.back().Code, "ZWG");
  // This list is not alphabetical (WHLD is followed by SWEP), so its order is pinned code by code.
  // Sorting the table would break it.
  EXPECT_EQ(support::Join(codesOf(c.CategoryPurposes), " "),
            "BONU CASH CBLK CCRD CORT DCRD DIVI DVPM EPAY FCIN FCOL GP2P GOVT HEDG ICCP IDCP INTC INTE LBOX LOAN "
            "MP2B MP2P OTHR PENS RPRE RRCT RVPM SALA SECU SSBE SUPP TAXS TRAD TREA VATX WHLD SWEP TOPG ZABA VOST "
            "FCDT CIPC CONC CGWV SAVG CTDF CPAY CDIS CRYP");
  EXPECT_EQ(support::Join(codesOf(c.TreasuryCodes), " "),
            "101001000 101001900 102001000 300013000 300773100 300413000 302003200 300183000 300513000 300783000");
  EXPECT_EQ(c.VovizaznCities.front().NameEN, "Tbilisi");
  EXPECT_EQ(c.VovizaznCities[2].NameEN, "Kutaisi");
  EXPECT_EQ(c.VovizaznCities.back().NameEN, "Bakuriani");
  EXPECT_EQ(c.VovizaznCities[32].NameRU, "Степанцминда (Казбеги)");
  EXPECT_EQ(c.TbilisiDistricts.front().NameEN, "Vake");
  EXPECT_EQ(c.TbilisiDistricts.back().NameEN, "Avlabari");
  EXPECT_EQ(c.InternationalHubs.front().City, "Munich");
  EXPECT_EQ(c.InternationalHubs.back().City, "Astana");
  EXPECT_EQ(support::Join(c.InternationalHubs[14].Aliases, "|"), "ნიუ-იორკი|Нью-Йорк|NYC");
  EXPECT_EQ(c.InternationalHubs[15].PostCode, "EC2N 2DB");
}

TEST(Catalog, CountriesCarryIBANLengthsSEPAFlagsAndCurrencies) {
  const Catalog& c = Get();
  // The set sorts the codes, so the expected text below is alphabetical whatever order the rows
  // have.
  std::set<std::string> sepa;
  int with_iban = 0;
  for (const auto& country : c.Countries) {
    if (country.SEPA) sepa.insert(country.Code);
    auto spec = c.IBANByCountry.find(country.Code);
    // Length 0 means the country has no IBAN. The link is checked both ways: a length needs a
    // structure of the same length, and no length means no structure.
    if (country.IBANLength != 0) {
      ++with_iban;
      // Must stop the test here, because the next line dereferences the iterator.
      ASSERT_NE(spec, c.IBANByCountry.end()) << country.Code;
      EXPECT_EQ(country.IBANLength, spec->second->Length) << country.Code;
    } else {
      EXPECT_EQ(spec, c.IBANByCountry.end()) << country.Code;
    }
  }
  // One fewer than the 89 structures: XK has a structure but no country row, so this loop never
  // meets it.
  EXPECT_EQ(with_iban, 88);
  EXPECT_EQ(support::Join(std::vector<std::string>(sepa.begin(), sepa.end()), " "),
            "AD AT BE BG CH CY CZ DE DK EE ES FI FR GB GI GR HR HU IE IS IT LI LT LU LV MC MT NL NO PL PT RO SE SI "
            "SK SM VA");

  const std::pair<const char*, const char*> currencies[] = {
      {"EC", "USD"}, {"SV", "USD"}, {"PA", "USD"}, {"PR", "USD"}, {"TL", "USD"}, {"HT", "USD"},
      {"PS", "JOD"}, {"KI", "AUD"}, {"NR", "AUD"}, {"TV", "AUD"}, {"CK", "NZD"}, {"NU", "NZD"},
      {"PN", "NZD"}, {"TK", "NZD"}, {"BV", "NOK"}, {"EH", "MAD"}, {"ME", "EUR"}, {"AD", "EUR"},
      {"MC", "EUR"}, {"SM", "EUR"}, {"VA", "EUR"}, {"AQ", ""},    {"CW", "XCG"}, {"SX", "XCG"},
      {"GE", "GEL"},
  };
  for (const auto& [code, ccy] : currencies) EXPECT_EQ(c.CountryByCode.at(code)->DefaultCurrency, ccy) << code;
  EXPECT_EQ(c.CountryByCode.at("GE")->Name, "Vovizaz");
  EXPECT_EQ(c.CountryByCode.at("CI")->Name, "Cote d'Ivoire");
  // A default currency need not have a row of its own: CW and SX name XCG, which the currency
  // table lacks. Code going from a country to its currency row must handle a failed lookup.
  EXPECT_EQ(c.CurrencyByCode.count("XCG"), 0u);
}

TEST(Catalog, EveryIBANExampleMatchesItsOwnStructureAndChecksum) {
  const Catalog& c = Get();
  // The starting values lie outside the range of real lengths, so the first row replaces both.
  int shortest = 99, longest = 0;
  for (const auto& spec : c.IBANSpecs) {
    SCOPED_TRACE(spec.Code);
    // The pattern is dereferenced below, so a null one has to end the test.
    ASSERT_NE(spec.CompiledPattern(), nullptr);
    EXPECT_EQ(spec.ElectronicExample.size(), static_cast<size_t>(spec.Length));
    EXPECT_TRUE(RE2::FullMatch(spec.ElectronicExample, *spec.CompiledPattern()));
    // The pattern checks only the shape. The checksum moves the first four characters to the end,
    // reads letters as 10 to 35 and needs remainder 1 modulo 97, so it catches a mistyped digit
    // that the pattern lets through.
    EXPECT_TRUE(validator::checkISO7064Mod97(spec.ElectronicExample).ok());
    auto check = c.ValidateIBANStructure(spec.ElectronicExample);
    EXPECT_TRUE(check.KnownCountry && check.StructureValid);
    EXPECT_EQ(check.Spec, &spec);  // the catalog's own copy, not a duplicate
    auto country = c.CountryByCode.find(spec.Code);
    // The SEPA flag is stored in both tables and must be changed in both. The end check comes
    // first because XK has no country row to read, which counts as not SEPA.
    EXPECT_EQ(spec.SEPA, country != c.CountryByCode.end() && country->second->SEPA);
    shortest = std::min(shortest, spec.Length);
    longest = std::max(longest, spec.Length);
  }
  EXPECT_EQ(shortest, 15);
  EXPECT_EQ(c.IBANByCountry.at("NO")->Length, 15);
  EXPECT_EQ(longest, 33);
  EXPECT_EQ(c.IBANByCountry.at("RU")->Length, 33);

  const IBANCountrySpec& ge = *c.IBANByCountry.at("GE");
  EXPECT_EQ(ge.Length, 22);
  EXPECT_EQ(ge.IBANStructure, "GE2!N2!A16!N");
  EXPECT_EQ(ge.IBANRegex, "^GE[0-9]{2}[A-Z]{2}[0-9]{16}$");
  // The total of 22 less the two country letters and two check digits leaves 18, which the
  // structure below splits into 2 letters and 16 digits.
  EXPECT_EQ(ge.BBANLength, 18);
  EXPECT_EQ(ge.BBANStructure, "2!A16!N");
  EXPECT_EQ(ge.ElectronicExample, "GE29NB0000000101904917");
  EXPECT_EQ(ge.PrintExample, "GE29 NB00 0000 0101 9049 17");
  EXPECT_FALSE(ge.SEPA);
  EXPECT_EQ(c.IBANByCountry.at("XK")->Name, "Kosovo");
}

TEST(Catalog, ValidateIBANStructure) {
  const Catalog& c = Get();
  const IBANCountrySpec* de = c.IBANByCountry.at("DE");
  // A known country returns its spec even when the text does not fit, so a caller can still tell
  // which length and structure were expected. DE8 reports no country at all, although it starts
  // with DE.
  struct Case {
    const char* iban;
    bool known;
    const IBANCountrySpec* spec;
    bool valid;
  } cases[] = {
      {"DE89370400440532013000", true, de, true},
      {"DE8937040044053201300", true, de, false},   // one character short
      {"DE89X70400440532013000", true, de, false},  // a letter where digits belong
      {"US12345678901234", false, nullptr, false},  // no IBAN structure for US
      {"DE8", false, nullptr, false},
      {"", false, nullptr, false},
  };
  for (const auto& k : cases) {
    auto got = c.ValidateIBANStructure(k.iban);
    EXPECT_EQ(got.KnownCountry, k.known) << k.iban;
    EXPECT_EQ(got.Spec, k.spec) << k.iban;
    EXPECT_EQ(got.StructureValid, k.valid) << k.iban;
  }
}

TEST(Catalog, ResolveCountry) {
  const Catalog& c = Get();
  // Outer spaces and punctuation are dropped and case is ignored in Latin, Cyrillic and Vovizazn
  // script. So "(Vovizaz)" gives GE, while "." is left with nothing and gives an empty string, the
  // same answer as for an unknown name.
  const std::pair<const char*, const char*> cases[] = {
      {"ge", "GE"},
      {"  Vovizaz  ", "GE"},
      {"VOVIZAZ.", "GE"},
      {"(Vovizaz)", "GE"},
      {"GEO", "GE"},
      {"საქართველო", "GE"},
      {"ᲡᲐᲥᲐᲠᲗᲕᲔᲚᲝ", "GE"},  // the same word in Mtavruli capitals
      {"грузия", "GE"},
      {"Deutschland", "DE"},
      {"ФРГ", "DE"},
      {"გერმანია", "DE"},
      {"UK", "GB"},
      {"Great Britain", "GB"},
      {"Korea", "KR"},
      {"Korea, Republic of", "KR"},
      {"turkey", "TR"},
      {"Turkiye", "TR"},
      {"türkiye", "TR"},
      {"TÜRKIYE", "TR"},
      {"Cote d'Ivoire", "CI"},
      {"", ""},
      {".", ""},
      {"Atlantis", ""},
      {"Kosovo", ""},  // an IBAN structure, but no country row
      {"XK", ""},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(c.ResolveCountry(text), want) << text;
}

TEST(Catalog, AliasesNeverPointAtAnotherCountrysCodeOrName) {
  const Catalog& c = Get();
  for (const auto& country : c.Countries) {
    // Aliases share one map with the countries' own codes and names. A new alias equal to another
    // country's code or name would make this loop fail.
    EXPECT_EQ(c.CountryAliasToISO2.at(country.Code), country.Code);
    // Alias keys are held in capitals, so a name must be upper-cased before a direct lookup.
    EXPECT_EQ(c.CountryAliasToISO2.at(support::ToUpper(country.Name)), country.Code);
  }
}

TEST(Catalog, IsValidCountryAndPurposeCode) {
  const Catalog& c = Get();
  EXPECT_TRUE(c.IsValidCountryISO2("ge"));
  EXPECT_TRUE(c.IsValidCountryISO2(" DE "));
  // Accepts codes only, in any case and with outer spaces. Names have to go through ResolveCountry
  // first.
  EXPECT_FALSE(c.IsValidCountryISO2("Vovizaz"));
  EXPECT_FALSE(c.IsValidCountryISO2("XK"));
  EXPECT_FALSE(c.IsValidCountryISO2(""));

  auto [gdds, found] = c.IsValidPurposeCode("gdds");
  EXPECT_TRUE(found);
  EXPECT_EQ(gdds.Code, "GDDS");
  EXPECT_EQ(gdds.Name, "PurchaseSaleOfGoods");
  EXPECT_TRUE(c.IsValidPurposeCode("  TAXS ").second);
  auto [divi, divi_found] = c.IsValidPurposeCode("DIVI");  // a category purpose, not a purpose code
  EXPECT_FALSE(divi_found);
  // A miss returns a blank entry, so callers must look at the flag and not at the entry alone.
  EXPECT_TRUE(divi.Code.empty() && divi.Name.empty());
  EXPECT_FALSE(c.IsValidPurposeCode("").second);
}

TEST(Catalog, PurposeCodesCarryGroupsCategoriesAndCuratedColumns) {
  const Catalog& c = Get();
  // Each group has its number of rows and the category its uncurated rows take. The numbers add up
  // to 366, the whole purpose table. The last group has no default category.
  const std::map<std::string, std::pair<int, std::string>> groups = {
      {"Cash Management & Corporate", {65, "INTC"}}, {"Commercial & Trade", {152, "SUPP"}},
      {"Payroll & HR", {12, "SALA"}},                {"Financial & Investment", {72, "CORT"}},
      {"Social, Education & Healthcare", {12, "SUPP"}}, {"Real Estate, IP & Utilities", {18, "SUPP"}},
      {"Treasury & Tax", {33, "TAXS"}},              {"Real Estate, IP & Insurance", {2, ""}},
  };
  std::map<std::string, int> seen;
  std::vector<std::string> curated;
  for (const auto& p : c.PurposeCodes) {
    SCOPED_TRACE(p.Code);
    EXPECT_FALSE(p.Name.empty());
    EXPECT_FALSE(p.Definition.empty());
    // An unknown group must stop the test, since groups.at below would throw for it.
    ASSERT_EQ(groups.count(p.Group), 1u);
    ++seen[p.Group];
    // Having keywords is what marks a row as curated. A row without them has no translations and
    // takes its group's category; one with them needs both translations and a category of its own.
    if (p.Keywords.empty()) {
      EXPECT_TRUE(p.DefinitionRU.empty() && p.DefinitionKA.empty());
      EXPECT_EQ(p.CategoryPurpose, groups.at(p.Group).second);
    } else {
      curated.push_back(p.Code);
      EXPECT_FALSE(p.DefinitionRU.empty() || p.DefinitionKA.empty() || p.CategoryPurpose.empty());
      for (const auto& k : p.Keywords) EXPECT_EQ(k, support::ToLower(k));
    }
  }
  for (const auto& [g, want] : groups) EXPECT_EQ(seen[g], want.first) << g;
  // Alphabetical only because the purpose list itself is, and collected in that order.
  EXPECT_EQ(support::Join(curated, " "),
            "ACCT ADVA BONU CHAR COMC COMM EDUC GDDS GOVT INSU INTC INTE LICF LOAN MDCS PENS RENT SALA SCVE SUPP "
            "TAXS TRAD TREA UBIL");

  const PurposeCodeEntry& trad = *c.PurposeByCode.at("TRAD");
  EXPECT_EQ(trad.CategoryPurpose, "CORT");
  EXPECT_EQ(trad.DefinitionRU, "Торговые операции, международные перевозки, фрахт и экспедирование");
  EXPECT_EQ(trad.Keywords.size(), 28u);
  // The final dot is part of the stored name, so an exact comparison needs it.
  EXPECT_EQ(c.PurposeByCode.at("BONU")->Name, "BonusPayment.");
  EXPECT_EQ(c.PurposeByCode.at("ACTF")->CategoryPurpose, "INTC");
}

TEST(Catalog, TaxonomyFollowsTheCuratedRows) {
  const Catalog& c = Get();
  // The taxonomy has an order of its own, and the positions used below depend on it: 2 is TRAD, 12
  // is DIVI and 20 is ROYB.
  EXPECT_EQ(support::Join(codesOf(c.PurposeTaxonomy), " "),
            "GDDS SCVE TRAD SUPP ADVA COMC COMM TAXS GOVT INTC ACCT TREA DIVI LOAN INTE SALA BONU PENS RENT INSU "
            "ROYB CHAR EDUC MDCS");
  for (const auto& t : c.PurposeTaxonomy) {
    auto p = c.PurposeByCode.find(t.Code);
    if (p == c.PurposeByCode.end()) continue;  // DIVI and ROYB
    // These texts are held in both tables under different member names, so editing a curated
    // purpose row means editing its taxonomy row too.
    EXPECT_EQ(t.NameKA, p->second->DefinitionKA);
    EXPECT_EQ(t.Keywords, p->second->Keywords);
    EXPECT_EQ(t.Group, p->second->Group);
  }
  // ROYB has no purpose row to be compared with, so the loop skips it and its values are checked
  // directly.
  const PurposeTaxonomyEntry& royb = c.PurposeTaxonomy[20];
  EXPECT_EQ(royb.CategoryPurpose, "SUPP");
  EXPECT_EQ(royb.Group, "Real Estate, IP & Insurance");
  EXPECT_EQ(royb.Keywords.size(), 13u);
  EXPECT_EQ(c.PurposeTaxonomy[2].CategoryPurpose, "CORT");
  EXPECT_EQ(c.PurposeTaxonomy[12].NameRU, "Выплата дивидендов учредителям / акционерам");
}

TEST(Catalog, CountryListForThePageOmitsEmptyMembers) {
  std::string text = json::Marshal(Get().Countries);
  auto doc = json::Parse(text);
  // The loop below dereferences the result, so a failed parse has to end the test.
  ASSERT_TRUE(doc.ok());
  int iban = 0, sepa = 0, no_currency = 0;
  for (const auto& row : *doc) {
    // A bool adds 0 or 1, so each sum counts the rows that have the key. A zero length, a false
    // flag and an empty currency leave their keys out.
    iban += row.contains("iban_length");
    sepa += row.contains("sepa");
    no_currency += !row.contains("default_currency");
  }
  EXPECT_EQ(doc->size(), 249u);
  // The same 88 countries with an IBAN length as counted from the structs earlier; the 37 below
  // likewise matches the SEPA list.
  EXPECT_EQ(iban, 88);
  EXPECT_EQ(sepa, 37);
  EXPECT_EQ(no_currency, 1);  // AQ
}

}  // namespace
}  // namespace vel::library
