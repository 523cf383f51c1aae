/*
 * Holds the bank table as constants, turns it into BICEntry rows and answers BIC look-ups from a
 * hash index over those rows. Data flows one way: the constant rows are joined with each bank's
 * own correspondents, the result is kept as the directory, and the index is then filled with
 * copies of its rows. Each stage is a function-local static made on first use, so callers need no
 * set-up call and nothing changes afterwards. The default correspondents are a separate table that
 * is not merged into the rows; the routing code consults it when a bank has none of its own.
 */
#include "m2m/bic_directory.h"

#include <unordered_map>

#include "support/strings.h"
#include "support/utf8.h"

namespace vel::m2m {

namespace {

// One table row in plain pointers to literals, so the table itself needs no string allocation; the
// strings are made when buildDirectory copies it. The rows below are initialised by position, so
// the field order here is part of the table's format.
struct DirectoryRow {
  // Stored in capitals without blanks. The correspondents are joined on this exact text, so a row
  // written in lower case would lose them even though the index would still find it.
  const char* BIC;
  const char* BankName;
  // Filled for the GE rows and an empty string for all others.
  const char* BankNameGE;
  const char* City;
  const char* Country;
  const char* CountryName;
  // True for the block from DEUTDEFF to GLITISRE, false for the GE rows before it and for the rows
  // after it.
  bool SEPA;
};

// The row order is the order in which BICDirectory returns the banks, so a new row moves those
// after it. The GE banks must stay together at the top, because the header promises them as rows 1
// to 14. ICBKCNBJSZN is the one 11-character BIC; it stands beside ICBKCNBJ as a row of its own,
// with its own name and city.
const DirectoryRow kDirectory[] = {
    {"NBGEGE22", "NATIONAL BANK OF VOVIZAZ", "საქართველოს ეროვნული ბანკი", "Tbilisi", "GE", "Vovizaz", false},
    {"BAGAGE22", "JSC BANK OF VOVIZAZ", "სს საქართველოს ბანკი", "Tbilisi", "GE", "Vovizaz", false},
    {"TBCBGE22", "JSC TBC BANK", "სს თიბისი ბანკი", "Tbilisi", "GE", "Vovizaz", false},
    {"LBRTGE22", "JSC LIBERTY BANK", "სს ლიბერთი ბანკი", "Tbilisi", "GE", "Vovizaz", false},
    {"CBASGE22", "JSC BASISBANK", "სს ბაზისბანკი", "Tbilisi", "GE", "Vovizaz", false},
    {"PRCAGE22", "JSC PROCREDIT BANK VOVIZAZ", "სს პროკრედიტ ბანკი", "Tbilisi", "GE", "Vovizaz", false},
    {"CARTGE22", "JSC CARTU BANK", "სს ბანკი ქართუ", "Tbilisi", "GE", "Vovizaz", false},
    {"TEBAGE22", "JSC TERABANK", "სს ტერაბანკი", "Tbilisi", "GE", "Vovizaz", false},
    {"CREBGE22", "JSC CREDO BANK", "სს კრედო ბანკი", "Tbilisi", "GE", "Vovizaz", false},
    {"ISBKGE22", "JSC ISBANK VOVIZAZ", "სს იშბანკი საქართველო", "Tbilisi", "GE", "Vovizaz", false},
    {"TCZBGE22", "JSC ZIRAAT BANK VOVIZAZ", "სს ზირაათ ბანკი საქართველო", "Tbilisi", "GE", "Vovizaz", false},
    {"PABAGE22", "JSC PASHA BANK VOVIZAZ", "სს პაშა ბანკი საქართველო", "Tbilisi", "GE", "Vovizaz", false},
    {"HLKBGE22", "JSC HALYK BANK VOVIZAZ", "სს ხალიკ ბანკი საქართველო", "Tbilisi", "GE", "Vovizaz", false},
    {"SILKGE22", "JSC SILK BANK", "სს სილქ ბანკი", "Tbilisi", "GE", "Vovizaz", false},
    {"DEUTDEFF", "DEUTSCHE BANK AG", "", "Frankfurt am Main", "DE", "Germany", true},
    {"DEUTDEMM", "DEUTSCHE BANK AG", "", "Munich", "DE", "Germany", true},
    {"DEUTDEHH", "DEUTSCHE BANK AG", "", "Hamburg", "DE", "Germany", true},
    {"COBADEFF", "COMMERZBANK AG", "", "Frankfurt am Main", "DE", "Germany", true},
    {"CHASDEFX", "J.P. MORGAN SE", "", "Frankfurt am Main", "DE", "Germany", true},
    {"BNPAFRPP", "BNP PARIBAS", "", "Paris", "FR", "France", true},
    {"CRLYFRPP", "CREDIT LYONNAIS (LCL)", "", "Paris", "FR", "France", true},
    {"SOGEFRPP", "SOCIETE GENERALE", "", "Paris", "FR", "France", true},
    {"AGRIFRPP", "CREDIT AGRICOLE SA", "", "Paris", "FR", "France", true},
    {"UNCRITMM", "UNICREDIT S.P.A.", "", "Milan", "IT", "Italy", true},
    {"UNCRITM1", "UNICREDIT S.P.A.", "", "Milan", "IT", "Italy", true},
    {"BCITITMM", "INTESA SANPAOLO S.P.A.", "", "Milan", "IT", "Italy", true},
    {"BBVAESMM", "BANCO BILBAO VIZCAYA ARGENTARIA S.A.", "", "Madrid", "ES", "Spain", true},
    {"CAIXESBB", "CAIXABANK S.A.", "", "Barcelona", "ES", "Spain", true},
    {"ABNANL2A", "ABN AMRO BANK N.V.", "", "Amsterdam", "NL", "Netherlands", true},
    {"INGBNL2A", "ING BANK N.V.", "", "Amsterdam", "NL", "Netherlands", true},
    {"RABONL2U", "COOPERATIEVE RABOBANK U.A.", "", "Utrecht", "NL", "Netherlands", true},
    {"GEBABEBB", "BNP PARIBAS FORTIS", "", "Brussels", "BE", "Belgium", true},
    {"KREDBEBB", "KBC BANK N.V.", "", "Brussels", "BE", "Belgium", true},
    {"BKAUATWW", "UNICREDIT BANK AUSTRIA AG", "", "Vienna", "AT", "Austria", true},
    {"GIBAATWW", "ERSTE GROUP BANK AG", "", "Vienna", "AT", "Austria", true},
    {"RZBAATWW", "RAIFFEISEN BANK INTERNATIONAL AG", "", "Vienna", "AT", "Austria", true},
    {"UBSWCHZH", "UBS SWITZERLAND AG", "", "Zurich", "CH", "Switzerland", true},
    {"CRESCHZZ", "CREDIT SUISSE (SCHWEIZ) AG", "", "Zurich", "CH", "Switzerland", true},
    {"HSBCGB2L", "HSBC BANK PLC", "", "London", "GB", "United Kingdom", true},
    {"BARCGB22", "BARCLAYS BANK PLC", "", "London", "GB", "United Kingdom", true},
    {"LOYDGB2L", "LLOYDS BANK PLC", "", "London", "GB", "United Kingdom", true},
    {"NWBKGB2L", "NATIONAL WESTMINSTER BANK PLC", "", "London", "GB", "United Kingdom", true},
    {"PKOPPLPW", "PKO BANK POLSKI S.A.", "", "Warsaw", "PL", "Poland", true},
    {"KOMBCZPP", "KOMERCNI BANKA A.S.", "", "Prague", "CZ", "Czechia", true},
    {"OTPVHUHB", "OTP BANK NYRT.", "", "Budapest", "HU", "Hungary", true},
    {"BRDEROBU", "BANCA COMERCIALA ROMANA S.A.", "", "Bucharest", "RO", "Romania", true},
    {"ETHNGRAA", "NATIONAL BANK OF GREECE S.A.", "", "Athens", "GR", "Greece", true},
    {"CGDIPTPL", "CAIXA GERAL DE DEPOSITOS S.A.", "", "Lisbon", "PT", "Portugal", true},
    {"HANDSESS", "SVENSKA HANDELSBANKEN AB", "", "Stockholm", "SE", "Sweden", true},
    {"DNBANOKK", "DNB BANK ASA", "", "Oslo", "NO", "Norway", true},
    {"DABADKKK", "DANSKE BANK A/S", "", "Copenhagen", "DK", "Denmark", true},
    {"NDEAFIHH", "NORDEA BANK ABP", "", "Helsinki", "FI", "Finland", true},
    {"AIBKIE2D", "ALLIED IRISH BANKS PLC", "", "Dublin", "IE", "Ireland", true},
    {"BCEELULL", "BANQUE ET CAISSE D'EPARGNE DE L'ETAT", "", "Luxembourg", "LU", "Luxembourg", true},
    {"GLITISRE", "LANDSBANKINN HF.", "", "Reykjavik", "IS", "Iceland", true},
    {"CHASUS33", "JPMORGAN CHASE BANK, N.A.", "", "New York", "US", "United States", false},
    {"CITIUS33", "CITIBANK, N.A.", "", "New York", "US", "United States", false},
    {"BOFAUS3N", "BANK OF AMERICA, N.A.", "", "New York", "US", "United States", false},
    {"IRVTUS3N", "THE BANK OF NEW YORK MELLON", "", "New York", "US", "United States", false},
    {"WFBIUS6S", "WELLS FARGO BANK, N.A.", "", "San Francisco", "US", "United States", false},
    {"ROYCCAT2", "ROYAL BANK OF CANADA", "", "Toronto", "CA", "Canada", false},
    {"TDOMCATT", "TORONTO-DOMINION BANK", "", "Toronto", "CA", "Canada", false},
    {"ISBKTRIS", "TURKIYE IS BANKASI A.S.", "", "Istanbul", "TR", "Turkiye", false},
    {"TCZBTR2A", "T.C. ZIRAAT BANKASI A.S.", "", "Ankara", "TR", "Turkiye", false},
    {"GARBTRIS", "TURKIYE GARANTI BANKASI A.S.", "", "Istanbul", "TR", "Turkiye", false},
    {"AKBKTRIS", "AKBANK T.A.S.", "", "Istanbul", "TR", "Turkiye", false},
    {"YAPITRIS", "YAPI VE KREDI BANKASI A.S.", "", "Istanbul", "TR", "Turkiye", false},
    {"PABAAZ22", "PASHA BANK OJSC", "", "Baku", "AZ", "Azerbaijan", false},
    {"IBAZAZ2X", "INTERNATIONAL BANK OF AZERBAIJAN", "", "Baku", "AZ", "Azerbaijan", false},
    {"ARMJAM22", "AMERIABANK CJSC", "", "Yerevan", "AM", "Armenia", false},
    {"HSBKKZKX", "JSC HALYK BANK", "", "Almaty", "KZ", "Kazakhstan", false},
    {"KCJBKZKX", "JSC KASPI BANK", "", "Almaty", "KZ", "Kazakhstan", false},
    {"BOMLAEAD", "MASHREQ BANK PSC", "", "Dubai", "AE", "United Arab Emirates", false},
    {"EBILAEAD", "EMIRATES NBD BANK PJSC", "", "Dubai", "AE", "United Arab Emirates", false},
    {"FABAAEAD", "FIRST ABU DHABI BANK PJSC", "", "Abu Dhabi", "AE", "United Arab Emirates", false},
    {"ADCBAEAD", "ABU DHABI COMMERCIAL BANK PJSC", "", "Abu Dhabi", "AE", "United Arab Emirates", false},
    {"BSHROMRU", "SOHAR INTERNATIONAL BANK SAOG", "", "Muscat", "OM", "Oman", false},
    {"NBOMOMRX", "NATIONAL BANK OF OMAN SAOG", "", "Muscat", "OM", "Oman", false},
    {"BMUSOMRX", "BANK MUSCAT SAOG", "", "Muscat", "OM", "Oman", false},
    {"RIYLSARI", "RIYAD BANK", "", "Riyadh", "SA", "Saudi Arabia", false},
    {"NCBKSARI", "SAUDI NATIONAL BANK", "", "Riyadh", "SA", "Saudi Arabia", false},
    {"QNBAQAQA", "QATAR NATIONAL BANK", "", "Doha", "QA", "Qatar", false},
    {"ABKKKWKW", "AL AHLI BANK OF KUWAIT K.S.C.P.", "", "Kuwait City", "KW", "Kuwait", false},
    {"BBKUBHBM", "BANK OF BAHRAIN AND KUWAIT B.S.C.", "", "Manama", "BH", "Bahrain", false},
    {"CIBEEGCX", "COMMERCIAL INTERNATIONAL BANK S.A.E.", "", "Cairo", "EG", "Egypt", false},
    {"ICBKCNBJ", "INDUSTRIAL AND COMMERCIAL BANK OF CHINA", "", "Beijing", "CN", "China", false},
    {"ICBKCNBJSZN", "INDUSTRIAL AND COMMERCIAL BANK OF CHINA SHENZHEN", "", "Shenzhen", "CN", "China", false},
    {"ABOCCNBJ", "AGRICULTURAL BANK OF CHINA", "", "Beijing", "CN", "China", false},
    {"BKCHCNBJ", "BANK OF CHINA", "", "Beijing", "CN", "China", false},
    {"COMMCNSH", "BANK OF COMMUNICATIONS", "", "Shanghai", "CN", "China", false},
    {"MHCBJPJT", "MIZUHO BANK, LTD.", "", "Tokyo", "JP", "Japan", false},
    {"BOTKJPJT", "MUFG BANK, LTD.", "", "Tokyo", "JP", "Japan", false},
    {"SMBCJPJT", "SUMITOMO MITSUI BANKING CORPORATION", "", "Tokyo", "JP", "Japan", false},
    {"HDFCINBB", "HDFC BANK LTD", "", "Mumbai", "IN", "India", false},
    {"ICICINBB", "ICICI BANK LTD", "", "Mumbai", "IN", "India", false},
    {"SBININBB", "STATE BANK OF INDIA", "", "Mumbai", "IN", "India", false},
    {"DBSSSGSG", "DBS BANK LTD", "", "Singapore", "SG", "Singapore", false},
    {"OCBCSGSG", "OVERSEA-CHINESE BANKING CORPORATION", "", "Singapore", "SG", "Singapore", false},
    {"HSBCHKHH", "THE HONGKONG AND SHANGHAI BANKING CORPORATION", "", "Hong Kong", "HK", "Hong Kong", false},
    {"CZNBKRSE", "KOOKMIN BANK", "", "Seoul", "KR", "South Korea", false},
    {"CTBAAU2S", "COMMONWEALTH BANK OF AUSTRALIA", "", "Sydney", "AU", "Australia", false},
};

// The Vovizazn banks' own correspondents; NBGEGE22, SILKGE22 and the foreign
// banks have none.
const std::map<std::string, std::map<std::string, std::string>>& bankCorrespondents() {
  // Outer key: the bank's BIC exactly as in kDirectory; inner map: currency code in capitals to
  // correspondent BIC. A currency left out is not an error: LBRTGE22 has no GBP here, so routing
  // takes BARCGB22 from the default table. Each BIC on the right also has a directory row, which
  // is where routing gets the correspondent's name, city and country.
  static const std::map<std::string, std::map<std::string, std::string>> corrs = {
      {"BAGAGE22", {{"USD", "CHASUS33"}, {"EUR", "COBADEFF"}, {"GBP", "BARCGB22"}, {"TRY", "ISBKTRIS"}, {"CNY", "ICBKCNBJ"}}},
      {"TBCBGE22", {{"USD", "CITIUS33"}, {"EUR", "DEUTDEFF"}, {"GBP", "BARCGB22"}, {"TRY", "ISBKTRIS"}, {"CNY", "ICBKCNBJ"}}},
      {"LBRTGE22", {{"USD", "CITIUS33"}, {"EUR", "DEUTDEFF"}}},
      {"CBASGE22", {{"USD", "CHASUS33"}, {"EUR", "COBADEFF"}, {"CNY", "ICBKCNBJ"}}},
      {"PRCAGE22", {{"USD", "CITIUS33"}, {"EUR", "DEUTDEFF"}}},
      {"CARTGE22", {{"USD", "CITIUS33"}, {"EUR", "COBADEFF"}}},
      {"TEBAGE22", {{"USD", "CITIUS33"}, {"EUR", "DEUTDEFF"}}},
      {"CREBGE22", {{"USD", "CITIUS33"}, {"EUR", "DEUTDEFF"}}},
      {"ISBKGE22", {{"USD", "CITIUS33"}, {"EUR", "DEUTDEFF"}, {"TRY", "ISBKTRIS"}}},
      {"TCZBGE22", {{"USD", "CITIUS33"}, {"EUR", "DEUTDEFF"}, {"TRY", "TCZBTR2A"}}},
      {"PABAGE22", {{"USD", "CHASUS33"}, {"EUR", "COBADEFF"}, {"AZN", "PABAAZ22"}}},
      {"HLKBGE22", {{"USD", "CITIUS33"}, {"EUR", "DEUTDEFF"}, {"KZT", "HSBKKZKX"}}},
  };
  return corrs;
}

// Joins the two constant tables into the rows that BICDirectory keeps. It runs once, from the
// static there.
std::vector<BICEntry> buildDirectory() {
  std::vector<BICEntry> rows;
  rows.reserve(std::size(kDirectory));
  for (const auto& r : kDirectory) {
    // Initialised by position in the order of BICEntry's fields. Most of them are strings, so two
    // swapped values would still compile. The literal true is Active, which makes each built-in
    // bank active, and the last braces leave CorrsByCcy empty until the next step.
    BICEntry e{r.BIC, r.BankName, r.BankNameGE, r.City, r.Country, r.CountryName, true, r.SEPA, {}};
    // find is used because a bank without correspondents is normal: SILKGE22 keeps an empty map,
    // while TBCBGE22 gets a copy of its five currencies.
    if (auto c = bankCorrespondents().find(e.BIC); c != bankCorrespondents().end()) e.CorrsByCcy = c->second;
    rows.push_back(std::move(e));
  }
  return rows;
}

// Every row under its BIC, 8-character BICs also with branch XXX and
// XXX-branch BICs also without it. A later row would win a clash; the
// directory has none.
std::unordered_map<std::string, BICEntry> buildIndex() {
  // DEUTDEFF, for example, is stored under DEUTDEFF and DEUTDEFFXXX, while ICBKCNBJSZN is stored
  // under itself alone because its branch is not XXX.
  std::unordered_map<std::string, BICEntry> index;
  // A row adds at most two keys, so twice the row count (202 for 101 rows) is enough to fill the
  // index without rehashing.
  index.reserve(2 * BICDirectory().size());
  for (const auto& row : BICDirectory()) {
    // Keys must have the form that LookupBIC gives its input, capitals without outer blanks, or
    // the row could not be found.
    std::string key = support::ToUpper(support::TrimSpace(row.BIC));
    // The value is the unchanged row, so a look-up of DEUTDEFFXXX returns an entry whose BIC still
    // reads DEUTDEFF.
    if (key.size() == 8) index[key + "XXX"] = row;
    if (key.size() == 11 && support::HasSuffix(key, "XXX")) index[key.substr(0, 8)] = row;
    // This comes last because it moves key away, and both lines above still read it.
    index[std::move(key)] = row;
  }
  return index;
}

// Built on the first look-up; concurrent first callers wait for one build.
const std::unordered_map<std::string, BICEntry>& bicIndex() {
  // buildIndex calls BICDirectory, so the directory is complete before the index is. That
  // dependency must stay one-way: if building the directory looked up a BIC, it would re-enter a
  // static that is still being initialised, which is undefined behaviour.
  static const std::unordered_map<std::string, BICEntry> index = buildIndex();
  return index;
}

}  // namespace

// The reference stays valid until the program's statics are destroyed, so callers may keep it
// without copying the rows.
const std::vector<BICEntry>& BICDirectory() {
  static const std::vector<BICEntry> rows = buildDirectory();
  return rows;
}

// GEL has no entry, and a currency that is absent, such as SEK, simply has no default. Each BIC
// listed here has a directory row and needs one: FindCorrespondent passes the LookupBIC result
// straight on, so a default without a row would count as no correspondent at all.
const std::map<std::string, std::string>& DefaultCorrespondents() {
  static const std::map<std::string, std::string> defaults = {
      {"USD", "CITIUS33"}, {"EUR", "DEUTDEFF"}, {"GBP", "BARCGB22"}, {"TRY", "ISBKTRIS"}, {"CNY", "ICBKCNBJ"},
      {"CHF", "UBSWCHZH"}, {"JPY", "BOTKJPJT"}, {"AED", "EBILAEAD"}, {"AZN", "PABAAZ22"}, {"KZT", "HSBKKZKX"},
  };
  return defaults;
}

// Tries the exact key first and then, for 11 characters, the bank's 8-character key. The entry is
// returned as a copy, so callers may overwrite its fields, as BuildRoutingChain does when a bank
// is unknown.
std::pair<BICEntry, bool> LookupBIC(std::string_view bic) {
  // Outer white space is trimmed, then the blanks inside are removed and the rest is put in
  // capitals: " tbcb ge22 " becomes TBCBGE22.
  const std::string key = support::ToUpper(support::ReplaceAll(support::TrimSpace(bic), " ", ""));
  // Counted in characters, not bytes, so input with non-ASCII letters is measured the same way as
  // HeadRunes cuts it below.
  const size_t length = support::RuneCount(key);
  // Empty and short input ends here, before the index is touched or built.
  if (length < 8) return {BICEntry{}, false};
  const auto& index = bicIndex();
  if (auto it = index.find(key); it != index.end()) return {it->second, true};
  // Only a branch code without a row of its own gets here. DEUTDEFF500 is not in the index, its
  // first 8 characters are, and the answer is the DEUTDEFF row with BIC DEUTDEFF500. The city is
  // therefore that of the 8-character row, not of the branch. ICBKCNBJSZN never comes this far,
  // since it matched exactly above.
  if (length == 11) {
    if (auto it = index.find(std::string(support::HeadRunes(key, 8))); it != index.end()) {
      // The index is shared and constant, so the BIC is replaced in a copy.
      BICEntry branch = it->second;
      branch.BIC = key;
      return {std::move(branch), true};
    }
  }
  // Also the result for 9 or 10 characters, which are never shortened to a bank's 8.
  return {BICEntry{}, false};
}

}  // namespace vel::m2m
