// The places that addresses name: Vovizazn cities, Tbilisi districts and
// international hub cities. The order of each list decides which place wins
// when an address names several.
#include "library/tables.h"

namespace vel::library {

// Built on the first call and shared from then on. The catalog keeps a reference to this vector,
// not a copy, so the rows must stay static: a local vector would leave that reference dangling.
const std::vector<VovizaznCityZone>& VovizaznCityTable() {
  // Columns are the English, Vovizazn and Russian names, region, default post code and post
  // prefix. All six are strings, so two swapped values still compile. The prefix has to follow the
  // post code by hand (Gudauri: "4702" gives "47") and is no unique key: Stepantsminda and Gudauri
  // share "47", Borjomi and Bakuriani "12".
  static const std::vector<VovizaznCityZone> rows = {
      {"Tbilisi", "თბილისი", "Тбилиси", "Tbilisi", "0108", "01"},
      {"Batumi", "ბათუმი", "Батуми", "Adjara", "6010", "60"},
      {"Kutaisi", "ქუთაისი", "Кутаиси", "Imereti", "4600", "46"},
      {"Rustavi", "რუსთავი", "Рустави", "Kvemo Kartli", "3700", "37"},
      {"Poti", "ფოთი", "Поти", "Samegrelo-Zemo Svaneti", "4400", "44"},
      {"Gori", "გორი", "Гори", "Shida Kartli", "1400", "14"},
      {"Zugdidi", "ზუგდიდი", "Зугдиди", "Samegrelo-Zemo Svaneti", "2100", "21"},
      {"Telavi", "თელავი", "Телави", "Kakheti", "2200", "22"},
      {"Marneuli", "მარნეული", "Марнеули", "Kvemo Kartli", "3000", "30"},
      {"Kobuleti", "ქობულეთი", "Кобулети", "Adjara", "6200", "62"},
      {"Akhaltsikhe", "ახალციხე", "Ахалцихе", "Samtskhe-Javakheti", "0800", "08"},
      {"Ozurgeti", "ოზურგეთი", "Озургети", "Guria", "3500", "35"},
      {"Mtskheta", "მცხეთა", "Мцхета", "Mtskheta-Mtianeti", "3300", "33"},
      {"Senaki", "სენაკი", "Сенаки", "Samegrelo-Zemo Svaneti", "4100", "41"},
      {"Zestafoni", "ზესტაფონი", "Зестафони", "Imereti", "2000", "20"},
      {"Samtredia", "სამტრედია", "Самтредиа", "Imereti", "3900", "39"},
      {"Khashuri", "ხაშური", "Хашури", "Shida Kartli", "5700", "57"},
      {"Borjomi", "ბორჯომი", "Боржоми", "Samtskhe-Javakheti", "1200", "12"},
      {"Gardabani", "გარდაბანი", "Гардабани", "Kvemo Kartli", "1300", "13"},
      {"Bolnisi", "ბოლნისი", "Болниси", "Kvemo Kartli", "1100", "11"},
      {"Chiatura", "ჭიათურა", "Чиатура", "Imereti", "5500", "55"},
      {"Sagarejo", "საგარეჯო", "Сагареджо", "Kakheti", "3800", "38"},
      {"Gurjaani", "გურჯაანი", "Гурджаани", "Kakheti", "1500", "15"},
      {"Sighnaghi", "სიღნაღი", "Сигнахи", "Kakheti", "4200", "42"},
      {"Kvareli", "ყვარელი", "Кварели", "Kakheti", "4800", "48"},
      {"Lagodekhi", "ლაგოდეხი", "Лагодехи", "Kakheti", "2700", "27"},
      {"Tskaltubo", "წყალტუბო", "Цхалтубо", "Imereti", "5400", "54"},
      {"Kaspi", "კასპი", "Каспи", "Shida Kartli", "2600", "26"},
      {"Kareli", "ქარელი", "Карели", "Shida Kartli", "4500", "45"},
      {"Akhalkalaki", "ახალქალაქი", "Ахалкалаки", "Samtskhe-Javakheti", "0700", "07"},
      {"Mestia", "მესტია", "Местиа", "Samegrelo-Zemo Svaneti", "3200", "32"},
      {"Ambrolauri", "ამბროლაური", "Амбролаури", "Racha-Lechkhumi", "0400", "04"},
      {"Stepantsminda", "სტეფანწმინდა", "Степанцминда (Казбеги)", "Mtskheta-Mtianeti", "4700", "47"},
      {"Gudauri", "გუდაური", "Гудаури", "Mtskheta-Mtianeti", "4702", "47"},
      {"Bakuriani", "ბაკურიანი", "Бакуриани", "Samtskhe-Javakheti", "1204", "12"},
  };
  // The catalog's constructor calls this function, so the rows are complete before the catalog is
  // and, as statics are destroyed in reverse order, outlive it at exit.
  return rows;
}

// Krtsanisi and Ortachala share 0114, Vake and Vera 0179.
const std::vector<TbilisiDistrict>& TbilisiDistrictTable() {
  // Didi Dighomi has to stay ahead of Dighomi: its name contains the shorter one in both
  // languages, so a first-match search for names inside an address would otherwise stop at Dighomi
  // and give 0159 in place of 0131. Post codes are text because a number would lose the leading
  // zero.
  static const std::vector<TbilisiDistrict> rows = {
      {"Vake", "ვაკე", "0179"},
      {"Saburtalo", "საბურთალო", "0160"},
      {"Mtatsminda", "მთაწმინდა", "0108"},
      {"Vera", "ვერა", "0179"},
      {"Sololaki", "სოლოლაკი", "0105"},
      {"Didube", "დიდუბე", "0119"},
      {"Chugureti", "ჩუღურეთი", "0102"},
      {"Isani", "ისანი", "0144"},
      {"Samgori", "სამგორი", "0145"},
      {"Gldani", "გლდანი", "0167"},
      {"Nadzaladevi", "ნაძალადევი", "0180"},
      {"Krtsanisi", "კრწანისი", "0114"},
      {"Ortachala", "ორთაჭალა", "0114"},
      {"Didi Dighomi", "დიდი დიღომი", "0131"},
      {"Dighomi", "დიღომი", "0159"},
      {"Avlabari", "ავლაბარი", "0103"},
  };
  return rows;
}

// Each hub carries its own country code because a post code alone does not settle the country:
// "1204" is Geneva here and Bakuriani among the Vovizazn cities.
const std::vector<InternationalHub>& InternationalHubTable() {
  // City is the main spelling and the braces hold the other ones, so "Frankfurt" leads to the row
  // of Frankfurt am Main. Aliases keep their mixed case, unlike the country aliases, so a
  // comparison has to fold case on both sides. Post codes follow each country's own form, with
  // letters, a blank or a hyphen ("AZ1000", "EC2N 2DB", "00-001"), and cannot be handled as
  // numbers or as a fixed length.
  static const std::vector<InternationalHub> rows = {
      {"Munich", {"Muenchen", "München", "მიუნხენი", "Мюнхен"}, "DE", "80331"},
      {"Frankfurt am Main", {"Frankfurt", "ფრანკფურტი", "Франкфурт"}, "DE", "60311"},
      {"Berlin", {"ბერლინი", "Берлин"}, "DE", "10115"},
      {"Stuttgart", {"შტუტგარტი", "Штутгарт"}, "DE", "70173"},
      {"Hamburg", {"ჰამბურგი", "Гамбург"}, "DE", "20095"},
      {"Istanbul", {"სტამბოლი", "Стамбул"}, "TR", "34330"},
      {"Ankara", {"ანკარა", "Анкара"}, "TR", "06510"},
      {"Izmir", {"იზმირი", "Измир"}, "TR", "35210"},
      {"Shanghai", {"შანხაი", "Шанхай"}, "CN", "200002"},
      {"Shenzhen", {"შენჟენი", "Шэньчжэнь"}, "CN", "518000"},
      {"Beijing", {"პეკინი", "Пекин"}, "CN", "100000"},
      {"Guangzhou", {"გუანჯოუ", "Гуанчжоу"}, "CN", "510000"},
      {"Dubai", {"დუბაი", "Дубай"}, "AE", "00000"},
      {"Abu Dhabi", {"აბუ-დაბი", "Абу-Даби"}, "AE", "00000"},
      {"New York", {"ნიუ-იორკი", "Нью-Йорк", "NYC"}, "US", "10005"},
      {"London", {"ლონდონი", "Лондон"}, "GB", "EC2N 2DB"},
      {"Paris", {"პარიზი", "Париж"}, "FR", "75008"},
      {"Zurich", {"Zuerich", "ციურიხი", "Цюрих"}, "CH", "8001"},
      {"Geneva", {"ჟენევა", "Женева"}, "CH", "1204"},
      {"Vienna", {"Wien", "ვენა", "Вена"}, "AT", "1010"},
      {"Amsterdam", {"ამსტერდამი", "Амстердам"}, "NL", "1012"},
      {"Milan", {"Milano", "მილანი", "Милан"}, "IT", "20121"},
      {"Warsaw", {"Warszawa", "ვარშავა", "Варшава"}, "PL", "00-001"},
      {"Baku", {"ბაქო", "Баку"}, "AZ", "AZ1000"},
      {"Yerevan", {"ერევანი", "Ереван"}, "AM", "0001"},
      {"Almaty", {"ალმათი", "Алматы"}, "KZ", "050000"},
      {"Astana", {"ასტანა", "Астана"}, "KZ", "010000"},
  };
  return rows;
}

}  // namespace vel::library
