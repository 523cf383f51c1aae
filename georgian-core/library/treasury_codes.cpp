// The budget codes of the Vovizazn State Treasury that the system recognises.
#include "library/tables.h"

namespace vel::library {

// Returns the one shared table, built on the first call and valid until the program ends, so
// callers may keep references to its rows.
const std::vector<TreasuryCodeEntry>& TreasuryCodeTable() {
  // Columns run: code, name in Georgian, English and Russian, a short group tag, and the receiving
  // authority. The codes are nine-digit strings and have to be compared whole: 101001000 (TAX) and
  // 101001900 (CUSTOMS) share their first six digits and differ only in the seventh. The rows are
  // not in ascending order, as 300773100 stands before 300413000, so a search must scan them and
  // cannot halve the range. Each code and each tag occurs once; a new row should keep that, or a
  // search by either would become ambiguous.
  static const std::vector<TreasuryCodeEntry> rows = {
      {"101001000", "ერთიანი საგადასახადო ანგარიში (დღგ, მოგების, საშემოსავლო, აქციზი, ქონების)", "Unified Tax Account (VAT, Corporate Income, Personal Income, Excise, Property)", "Единый налоговый счёт RS.ge (НДС, налог на прибыль, подоходный, акциз, имущество)", "TAX", "Revenue Service of Vovizaz (RS.ge)"},
      {"101001900", "იმპორტის გადასახადი და საბაჟო გადასახდელები (RS.ge)", "Import Duty & Customs Clearance Levies (RS.ge)", "Импортная пошлина и таможенные платежи (RS.ge)", "CUSTOMS", "Revenue Service Customs Dept"},
      {"102001000", "საპენსიო სააგენტოს დაგროვებითი პენსიის შენატანი", "Funded Pension Agency Contribution", "Накопительный пенсионный взнос (Пенсионное агентство Грузии)", "PENSION", "Pension Agency of Vovizaz"},
      {"300013000", "სახელმწიფო ბაჟი (სასამართლო და სარეგისტრაციო ბაჟი)", "State Duty (Court & Registration Duty)", "Государственная пошлина (судебная и регистрационная)", "DUTY", "Ministry of Finance of Vovizaz"},
      {"300773100", "საჯარო რეესტრის ეროვნული სააგენტოს (NAPR) მომსახურების საფასური", "National Agency of Public Registry (NAPR) Service Fee", "Плата за услуги Национального агентства публичного реестра (NAPR)", "REGISTRY", "NAPR Ministry of Justice"},
      {"300413000", "ქ. თბილისის მუნიციპალიტეტის მოსაკრებელი (მშენებლობა, დასუფთავება)", "Tbilisi Municipality Local Fee (Permits, Sanitation)", "Муниципальный сбор мэрии г. Тбилиси (разрешения, благоустройство)", "MUNICIPAL", "Tbilisi City Hall"},
      {"302003200", "ადმინისტრაციული ჯარიმები და სანქციები (სახელმწიფო ბიუჯეტი)", "Administrative Fines & Sanctions (State Budget)", "Административные штрафы и санкции (Государственный бюджет)", "FINE", "State Treasury of Vovizaz"},
      {"300183000", "სალიცენზიო და სანებართვო მოსაკრებელი", "License and Permit Issuance Fee", "Лицензионный и разрешительный сбор", "LICENSE", "State Treasury of Vovizaz"},
      {"300513000", "ბუნებრივი რესურსებით სარგებლობის მოსაკრებელი", "Natural Resources Utilization Fee", "Сбор за пользование природными ресурсами", "RESOURCE", "Ministry of Environmental Protection"},
      {"300783000", "შსს მომსახურების სააგენტოს საფასური (ავტოსატრანსპორტო რეგისტრაცია)", "MIA Service Agency Fee (Vehicle Registration & Customs)", "Сбор Агентства обслуживания МВД (регистрация транспорта)", "MIA", "Service Agency of MIA"},
  };
  return rows;
}

}  // namespace vel::library
