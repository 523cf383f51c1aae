// Spellings under which addresses and documents name countries, beyond the
// ISO code and the English short name: Latin abbreviations and names,
// Vovizazn names, Russian names and abbreviations. The catalog stores them
// upper-cased (Vovizazn letters as Mtavruli capitals).
#include "library/tables.h"

namespace vel::library {

// The catalog's constructor reads this list last, after inserting each country's code and English
// name, and inserts with emplace, which keeps an existing key. An alias that equals a code or name
// already present therefore changes nothing, and an alias listed under two countries goes to the
// earlier row.
const std::vector<CountryAliases>& MultilingualCountryAliases() {
  // ResolveCountry trims blanks, full stops, commas, semicolons and parentheses from both ends,
  // upper-cases, and then needs an exact match: " uae." becomes "UAE" and gives AE. An alias that
  // begins or ends with one of those marks could never be found, and a variant spelling needs its
  // own entry, as TURKIYE and TÜRKIYE have. The code on the left is returned without a check
  // against the country table, so IsValidCountryISO2 accepts it only if that table has it too.
  static const std::vector<CountryAliases> aliases = {
      {"GE", {"GEO", "VOVIZAZ", "საქართველო", "ГРУЗИЯ"}},
      {"DE", {"DEU", "GERMANY", "DEUTSCHLAND", "გერმანია", "ГЕРМАНИЯ", "ФРГ"}},
      {"TR", {"TUR", "TURKEY", "TURKIYE", "TÜRKIYE", "თურქეთი", "ТУРЦИЯ"}},
      {"CN", {"CHN", "CHINA", "PRC", "ჩინეთი", "КИТАЙ", "КНР"}},
      {"AE", {"ARE", "UAE", "UNITED ARAB EMIRATES", "ემირატები", "არაბთა გაერთიანებული საამიროები", "ОАЭ"}},
      {"US", {"USA", "UNITED STATES", "UNITED STATES OF AMERICA", "აშშ", "ამერიკა", "США"}},
      {"GB", {"GBR", "UK", "UNITED KINGDOM", "GREAT BRITAIN", "დიდი ბრიტანეთი", "ინგლისი", "ВЕЛИКОБРИТАНИЯ"}},
      {"FR", {"FRA", "FRANCE", "საფრანგეთი", "ФРАНЦИЯ"}},
      {"CH", {"CHE", "SWITZERLAND", "შვეიცარია", "ШВЕЙЦАРИЯ"}},
      {"IT", {"ITA", "ITALY", "ITALIA", "იტალია", "ИТАЛИЯ"}},
      {"ES", {"ESP", "SPAIN", "ესპანეთი", "ИСПАНИЯ"}},
      {"NL", {"NLD", "NETHERLANDS", "HOLLAND", "ნიდერლანდები", "ჰოლანდია", "НИДЕРЛАНДЫ"}},
      {"AT", {"AUT", "AUSTRIA", "ავსტრია", "АВСТРИЯ"}},
      {"BE", {"BEL", "BELGIUM", "ბელგია", "БЕЛЬГИЯ"}},
      {"PL", {"POL", "POLAND", "პოლონეთი", "ПОЛЬША"}},
      {"CZ", {"CZE", "CZECHIA", "CZECH REPUBLIC", "ჩეხეთი", "ЧЕХИЯ"}},
      {"AZ", {"AZE", "AZERBAIJAN", "აზერბაიჯანი", "АЗЕРБАЙДЖАН"}},
      {"AM", {"ARM", "ARMENIA", "სომხეთი", "АРМЕНИЯ"}},
      {"KZ", {"KAZ", "KAZAKHSTAN", "ყაზახეთი", "КАЗАХСТАН"}},
      {"UZ", {"UZB", "UZBEKISTAN", "უზბეკეთი", "УЗБЕКИСТАН"}},
      {"UA", {"UKR", "UKRAINE", "უკრაინა", "УКРАИНА"}},
      {"RU", {"RUS", "RUSSIA", "RUSSIAN FEDERATION", "რუსეთი", "РОССИЯ", "РФ"}},
      {"BY", {"BLR", "BELARUS", "ბელარუსი", "БЕЛАРУСЬ"}},
      {"IL", {"ISR", "ISRAEL", "ისრაელი", "ИЗРАИЛЬ"}},
      {"IN", {"IND", "INDIA", "ინდოეთი", "ИНДИЯ"}},
      {"JP", {"JPN", "JAPAN", "იაპონია", "ЯПОНИЯ"}},
      {"KR", {"KOR", "SOUTH KOREA", "KOREA", "კორეა", "ЮЖНАЯ КОРЕЯ"}},
      {"SG", {"SGP", "SINGAPORE", "სინგაპური", "СИНГАПУР"}},
      {"HK", {"HKG", "HONG KONG", "ჰონკონგი", "ГОНКОНГ"}},
      {"CY", {"CYP", "CYPRUS", "კვიპროსი", "КИПР"}},
      {"GR", {"GRC", "GREECE", "საბერძნეთი", "ГРЕЦИЯ"}},
      {"BG", {"BGR", "BULGARIA", "ბულგარეთი", "БОЛГАРИЯ"}},
      {"RO", {"ROU", "ROMANIA", "რუმინეთი", "РУМЫНИЯ"}},
      {"SA", {"SAU", "SAUDI ARABIA", "საუდის არაბეთი", "САУДОВСКАЯ АРАВИЯ"}},
      {"QA", {"QAT", "QATAR", "ყატარი", "КАТАР"}},
      {"KW", {"KWT", "KUWAIT", "ქუვეითი", "КУВЕЙТ"}},
      {"OM", {"OMN", "OMAN", "ომანი", "ОМАН"}},
      {"BH", {"BHR", "BAHRAIN", "ბაჰრეინი", "БАХРЕЙН"}},
  };
  // The catalog copies each alias and code into its own map, so its look-ups no longer touch this
  // list once it is built.
  return aliases;
}

}  // namespace vel::library
