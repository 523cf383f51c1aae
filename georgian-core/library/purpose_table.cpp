// The purpose-code table: every ISO 20022 ExternalPurpose1Code with the
// system's own group and category purpose, and for 24 curated codes a
// Russian and a Vovizazn definition and the keywords that purpose ranking
// looks for (lower case; Vovizazn has no case).
#include <map>
#include <sstream>

#include "library/tables.h"

namespace vel::library {

namespace {

struct PurposeGroup {
  const char* Name;
  // A default only: buildPurposeCodes replaces it for a code that also has a curated row. TRAD,
  // for example, sits in a group with SUPP and ends up with CORT.
  const char* CategoryPurpose;  // of the group's codes that are not curated
  // Split on whitespace. Where a list runs over several literals, each one but the last must end
  // in a blank, because the literals are joined as they stand: "ESCR" followed by "ETUP" would
  // otherwise be read as the single code ESCRETUP.
  const char* Codes;
};

// Both codes of the last group are curated, so it needs no category of its own.
const PurposeGroup kPurposeGroups[] = {
      {"Cash Management & Corporate", "INTC",
       "ACCT ACTF AREN BNET BROK CAFI CASH CBLK CCPC CCPM CDCB CDCD CDCS CDQC CFDI CRPR CSDB DVPM EQPT ESCR "
       "ETUP EXPT FIXI FNET FUTR FWBC FWCC FWSB FWSC FXNT GSCB INTC LBXX LIMA MDEP MGSC MP2B MP2P MTUP NETT "
       "OPBC OPCC OPSB OPSC OPTN REOD REPO RPSB RPSC RRBN RVPM RVPO SAVG SHSL SWBC SWCC SWSB SWSC TBAN TBAS "
       "TMPG TPRP TREA WALM WALS"},
      {"Commercial & Trade", "SUPP",
       "ADCS ADMG ADVA AGRT AIRB AMEX ANTS AUCO B112 BCDM BCFG BEXP BLDM BNPL BOCE BR12 BUSB CBFF CBFR CBTV "
       "CDDP CFEE CGDD CMDT COMC COMM COST CPKC CPYR CRYP CVCF DBCR DBTC DCRD DEPD DEPT DICL DNTS DSMT ECPG "
       "ECPR ECPU EFTD EPAY ERPM FACT FAND FCOL FEES FERB FGDL FLCR FORW FREX FWLV GAMB GASB GDDS GDSV GIFT "
       "GWLT GYMM HLTC HMMS ICRF IDCP IHRP INBC INSM IPAY IPCA IPDO IPEA IPEC IPEW IPPS IPRT IPU2 IPUW IVPT "
       "LICF LOTT LREV LTCF MCDM MCFG MFSR MGCC MSVC NOWS NWCH NWCM OCCC OCDM OCFG ODPY OFEE OTHR PADD PCOM "
       "PDEP PHON POPE PRCP PRME PTSP RAPI RCKE RCPT REBT REFU RETL RHBS RHSV RIMB RINP RLWY RMCO ROYA RPBC "
       "RPCC RRTP SASW SCAC SCVE SERV SHBC SHCC SLPI STDY STRM SUBS SUPP SWFP SWPP SWRS SWUF TCSC TELI TIPS "
       "TLRF TLRR TOLL TRAD TRFD TRNC TRPT TRVC UNIT VIEW WALT WEBI"},
      {"Payroll & HR", "SALA",
       "AEMP ALLW BBSC BENE BONU CSLP GFRP PAYR PEFC PENS SALA SPSP"},
      {"Financial & Investment", "CORT",
       "ALDS ANNI BKDF BKFE BKFM BKIP BKPP BLDS BOND CABD CAEQ CBCR CCIR CCRD CDBL CDEP CDOC CLDS CLPR COLL "
       "COMP COMT CORT CPEN CRDS CRSP CRTL DEBT DIVD EFTC EQTS EQUS FCPM HEDG HLRP HLST ICCP INTE INVS LBIN "
       "LCOL LFEE LMEQ LMFI LMRK LOAN LOAR LREB LSFL MBSB MBSC MOMA PDLN PLDS PLRF PSDS RPNT RRCT SBSC SCIE "
       "SCIR SCRP SECU SEPI SLDS SLEB SLOA SPLT SWPT TBBC TBCC TPRI"},
      {"Social, Education & Healthcare", "SUPP",
       "ALMY CHAR CHCP CHDF CHFN DMEQ EDUC HSPC MAFC MARF MDCS PENO"},
      {"Real Estate, IP & Utilities", "SUPP",
       "BECH CARL ELEC ENRG FUEL HLTI HRPS INPC INPR INSC LBRI LIFI OTLC PPTI RELG TBIL UBIL WTER"},
      {"Treasury & Tax", "TAXS",
       "BFWD CCHD CCSM DERI ESTX EXTD GAFA GAHO GOVG GOVI GOVT GSTX GVEA GVEB GVEC GVED HREC HSTX INTP INTX "
       "MARG NITX OTCD PTXP RDTX SSBE TAXR TAXS TNTP TRCP TRVL VATX WHLD"},
      {"Real Estate, IP & Insurance", "",
       "INSU RENT"},
};

// Hand-written data laid over the ISO row with the same code. The keyword list does double duty:
// PurposeTextIndex marks a row as curated when it has at least one keyword, and ranking then
// accepts the code itself in small letters. A row added here without keywords would have its code
// recognised only in capitals.
struct CuratedPurpose {
  const char* Code;
  // Wins over the category of the code's group. CHAR is listed in a group with SUPP, but its row
  // here makes it OTHR.
  const char* CategoryPurpose;
  // Also wins over the group in kPurposeGroups. The two agree for the present rows, so moving a
  // curated code to another group means changing both places to keep them in step.
  const char* Group;
  // This and the next definition reach the taxonomy too: buildTaxonomy uses them as the Russian
  // and Vovizazn names of its row, so new wording shows up in both tables.
  const char* DefinitionRU;
  const char* DefinitionKA;
  // Each entry is split by PurposeWords, so punctuation acts as a blank: "rs.ge" is looked for as
  // the word rs followed by ge. An entry in pure ASCII must match whole words, apart from a plural
  // "s" or "es". An entry with other letters is a stem that may run on, which is why many Russian
  // ones stop before the ending.
  std::vector<std::string> Keywords;
};

// Keywords add up within a row, and rows may share them, so a longer phrase can settle an overlap.
// In "страховая премия" the stem "преми" gives BONU 12, while INSU gets 12 for "страхов" and 12
// more for "страховая преми", so INSU leads with 24. Before removing an entry that looks
// redundant, check which other rows hold part of it.
const std::vector<CuratedPurpose>& curatedPurposes() {
  // Built on the first call and never changed afterwards, so the pointers to its elements that
  // buildPurposeCodes keeps in its map stay valid.
  static const std::vector<CuratedPurpose> rows = {
      {"ACCT", "CASH", "Cash Management & Corporate",
       "Перевод собственных средств между своими счетами",
       "საკუთარ ანგარიშებს შორის გადარიცხვა",
       {"საკუთარ ანგარიშ", "ანგარიშებს შორის", "own account", "account management", "cash sweep", "своими счетами", "собственных средств"}},
      {"ADVA", "SUPP", "Commercial & Trade",
       "Авансовый платёж / предоплата по инвойсу или контракту",
       "წინასწარი გადახდა (ავანსი)",
       {"ავანსი", "წინასწარი", "პრეოплата", "advance", "prepayment", "upfront", "deposit", "аванс", "предоплат"}},
      {"BONU", "BONU", "Payroll & HR",
       "Выплата премии или бонуса сотрудникам",
       "პრემია / ბონუსის გაცემა",
       {"პრემია", "ბონუსი", "bonus", "incentive", "преми", "бонус"}},
      {"CHAR", "OTHR", "Social, Education & Healthcare",
       "Благотворительное пожертвование или грант",
       "ქველმოქმედება, გრანტი და შემოწირულობა",
       {"გრანტი", "ქველმოქმედება", "შემოწირულობა", "ფონდი", "charity", "grant", "donation", "humanitarian", "благотворит", "грант", "пожертвован"}},
      {"COMC", "CORT", "Commercial & Trade",
       "Погашение коммерческого кредита / расчёт по счёту-фактуре",
       "კომერციული კრედიტის / ინვოისის დაფარვა",
       {"კომერციული კრედიტი", "commercial credit", "trade credit", "коммерческий кредит", "отсрочк"}},
      {"COMM", "SUPP", "Commercial & Trade",
       "Выплата агентской или брокерской комиссии / вознаграждения",
       "საკომისიო / საბროკერო ანაზღაურება",
       {"საკომისიო", "საბროკერო", "აგენტის", "commission", "brokerage", "agency fee", "finder fee", "комисси", "вознагражден", "брокер"}},
      {"EDUC", "OTHR", "Social, Education & Healthcare",
       "Оплата обучения, тренингов и повышения квалификации",
       "განათლება, სწავლის საფასური და ტრენინგი",
       {"სწავლის", "განათლება", "უნივერსიტეტი", "ტრენინგი", "education", "tuition", "training", "university", "обучен", "тренинг", "университет"}},
      {"GDDS", "SUPP", "Commercial & Trade",
       "Покупка и продажа товаров (оборудование, сырьё, продукция)",
       "საქონლის შეძენა / რეალიზაცია",
       {"საქონელი", "საქონლის", "პროდუქცია", "ტექნიკა", "აღჭურვილობა", "მასალა", "მასალები", "დანადგარი", "ნაწილები", "შესყიდვა", "goods", "equipment", "machinery", "materials", "merchandise", "spare parts", "hardware", "parts", "components", "machine", "tool", "device", "fabric", "textile", "steel", "cement", "timber", "furniture", "товар", "оборудован", "продукц", "сырь", "запчаст", "материал", "детал", "комплектующ", "станк", "ткан", "мебел", "ქსოვილი", "ავეჯი", "მოწყობილობა"}},
      {"GOVT", "GOVT", "Treasury & Tax",
       "Государственный или муниципальный сбор (NAPR, мэрия, МВД)",
       "სახელმწიფო / მუნიციპალური მოსაკრებელი",
       {"მოსაკრებელი", "მუნიციპალური", "საჯარო რეესტრი", "მერია", "ჯარიმა", "government", "municipal", "registry fee", "state fee", "fine", "госпошлин", "муниципальн", "реестр", "штраф"}},
      {"INSU", "SUPP", "Real Estate, IP & Insurance",
       "Оплата страховой премии (страхование грузов, имущества, ДМС)",
       "სადაზღვევო პრემია / დაზღვევა",
       {"დაზღვევა", "სადაზღვევო", "პოლისი", "insurance", "premium", "cargo insurance", "страхов", "полис", "страховая преми", "страховой преми", "страховую преми"}},
      {"INTC", "INTC", "Cash Management & Corporate",
       "Внутригрупповой / внутрикорпоративный перевод между компаниями группы",
       "შიდა კორპორატიული გადარიცხვა (ჰოლდინგი / ფილიალი)",
       {"შიდა გადარიცხვა", "ფილიალი", "შვილობილი", "ჰოლდინგი", "intra-company", "intercompany", "subsidiary", "affiliate", "group transfer", "внутригруппов", "филиал", "дочерн"}},
      {"INTE", "INTE", "Financial & Investment",
       "Уплата процентов по кредиту, займу или облигациям",
       "პროცენტის გადახდა (სესხზე / დეპოზიტზე)",
       {"პროცენტი", "საპროცენტო სარგებელი", "interest", "coupon payment", "процент"}},
      {"LICF", "SUPP", "Commercial & Trade",
       "Оплата лицензий и программного обеспечения",
       "სალიცენზიო საფასური / პროგრამული უზრუნველყოფა",
       {"ლიცენზია", "ლიცენზიის", "პროგრამული", "licence", "license", "licensing", "software", "saas", "лицензи", "программн"}},
      {"LOAN", "LOAN", "Financial & Investment",
       "Выдача или возврат основного долга по договору займа / кредита",
       "სესხის გაცემა / დაფარვა",
       {"სესხი", "სესხის", "კრედიტის დაფარვა", "loan", "credit facility", "principal repayment", "заем", "займ", "кредит", "основного долга"}},
      {"MDCS", "OTHR", "Social, Education & Healthcare",
       "Оплата медицинских услуг, клиник и фармацевтики",
       "სამედიცინო მომსახურება და ფარმაცია",
       {"სამედიცინო", "კლინიკა", "მედიკამენტ", "medical", "healthcare", "hospital", "pharma", "медицин", "клиник", "лечен"}},
      {"PENS", "PENS", "Payroll & HR",
       "Пенсионные отчисления и выплаты",
       "საპენსიო შენატანი / პენსია",
       {"საპენსიო", "პენსია", "pension", "retirement", "пенси"}},
      {"RENT", "SUPP", "Real Estate, IP & Insurance",
       "Оплата аренды помещения, склада, земли или техники",
       "იჯარა / ქირავნობის საფასური",
       {"იჯარა", "იჯარის", "ქირა", "არენდა", "rent", "lease", "rental", "office lease", "аренд", "лизинг"}},
      {"SALA", "SALA", "Payroll & HR",
       "Выплата заработной платы сотрудникам",
       "ხელფასი / შრომის ანაზღაურება",
       {"ხელფასი", "შრომის ანაზღაურება", "salary", "salaries", "payroll", "wages", "remuneration", "зарплат", "заработн", "оплата труда"}},
      {"SCVE", "SUPP", "Commercial & Trade",
       "Оплата коммерческих, ИТ и консультационных услуг",
       "კომერციული და IT მომსახურება",
       {"მომსახურება", "მომსახურების", "სერვისი", "კონსულტაცია", "საკონსულტაციო", "აუდიტი", "მარკეტინგი", "service", "consulting", "consultancy", "advisory", "development", "design", "repair", "installation", "cleaning", "legal", "translation", "engineering", "cloud", "hosting", "maintenance", "support", "audit", "marketing", "услуг", "сервис", "консалтинг", "консультац", "разработк", "маркетинг", "ремонт"}},
      {"SUPP", "SUPP", "Commercial & Trade",
       "Расчёты с поставщиком по контракту / договору поставки",
       "მომწოდებლის ანგარიშსწორება ხელშეკრულებით",
       {"მიწოდება", "მოწოდება", "მომწოდებელი", "ხელშეკრულება", "კონტრაქტი", "ესქრო", "supplier", "supply", "contract", "vendor", "escrow", "tokenized", "поставк", "поставщик", "договор", "контракт"}},
      {"TAXS", "TAXS", "Treasury & Tax",
       "Уплата налогов, пошлин и бюджетных платежей в Казначейство (RS.ge)",
       "გადასახადები და სახელმწიფო ხაზინა (RS.ge)",
       {"გადასახადი", "საგადასახადო", "ხაზინა", "ბიუჯეტი", "დღგ", "საშემოსავლო", "აქციზი", "საბაჟო", "ბაჟი", "rs.ge", "tax", "taxes", "treasury", "vat", "excise", "customs duty", "налог", "казначейств", "бюджет", "ндс", "пошлин"}},
      {"TRAD", "CORT", "Commercial & Trade",
       "Торговые операции, международные перевозки, фрахт и экспедирование",
       "სავაჭრო ოპერაცია, გადაზიდვა და ლოგისტიკა",
       {"გადაზიდვა", "ტრანსპორტირება", "სატრანსპორტო", "ექსპედირება", "ლოგისტიკა", "ფრახტი", "ნავსადგური", "ტერმინალი", "კონტეინერი", "freight", "logistics", "forwarding", "shipping", "transport", "transportation", "carriage", "haulage", "courier", "cargo", "charter", "port", "terminal", "перевозк", "логистик", "фрахт", "экспедир", "транспорт", "груз"}},
      {"TREA", "TREA", "Cash Management & Corporate",
       "Казначейская операция компании / размещение ликвидности",
       "სახაზინო / სავალუტო ოპერაცია",
       {"კორპორატიული ხაზინა", "ლიკვიდობა", "corporate treasury", "fx deal", "liquidity", "казначейск", "ликвидност"}},
      {"UBIL", "SUPP", "Real Estate, IP & Utilities",
       "Оплата коммунальных услуг: электроэнергия, газ, вода, отопление",
       "კომუნალური გადასახადები: ელექტროენერგია, გაზი, წყალი",
       {"კომუნალური", "კომუნალური გადასახადი", "ელექტროენერგია", "ელექტროენერგიის", "წყალმომარაგება", "ბუნებრივი აირი", "utility", "utilities", "electricity", "water", "gas", "heating", "sewage", "коммунальн", "электроэнерги", "водоснабжен", "газоснабжен", "отоплен"}},
  };
  return rows;
}

// Joins three sources by code: the ISO list decides which rows exist and in what order, the groups
// supply a group and a default category, and the curated rows are laid on top. A code that appears
// only in a group or only among the curated rows produces no row and no error, so a mistyped code
// goes unnoticed here.
std::vector<PurposeCodeEntry> buildPurposeCodes() {
  std::map<std::string, const PurposeGroup*> group_of;
  for (const auto& g : kPurposeGroups) {
    std::istringstream codes(g.Codes);
    // Extraction skips blanks and stops at the end of the string, so no empty code is stored.
    // Assignment overwrites, so a code listed in two groups would belong to the later one.
    for (std::string code; codes >> code;) group_of[code] = &g;
  }
  std::map<std::string, const CuratedPurpose*> curated;
  // Keyed by the code's text rather than by its pointer, since the literals here and the ISO codes
  // are separate objects.
  for (const auto& c : curatedPurposes()) curated[c.Code] = &c;

  std::vector<PurposeCodeEntry> rows;
  rows.reserve(IsoPurposeCodes().size());
  // Rows keep the order of IsoPurposeCodes, as nothing sorts them here. That order matters later:
  // ranking uses a stable sort, so codes with equal standing and score come out in row order.
  for (const auto& iso : IsoPurposeCodes()) {
    // The values are given by position, so they depend on the member order of PurposeCodeEntry.
    // The four empty strings and the empty list stand for the group, category, two definitions and
    // keywords, which are filled in below only if the code is found.
    PurposeCodeEntry e{iso.Code, iso.Name, iso.Definition, "", "", "", "", {}};
    // A code in neither map keeps an empty group and category. DetectPurposeFromNarrative allows
    // for this by answering SUPP when the category is empty.
    if (auto g = group_of.find(e.Code); g != group_of.end()) {
      e.Group = g->second->Name;
      e.CategoryPurpose = g->second->CategoryPurpose;
    }
    // Has to come after the group step, because both write the category and the last write stands.
    // For BONU the group sets SALA and this step turns it into BONU; in the reverse order the
    // curated category would be lost.
    if (auto c = curated.find(e.Code); c != curated.end()) {
      e.CategoryPurpose = c->second->CategoryPurpose;
      e.Group = c->second->Group;
      e.DefinitionRU = c->second->DefinitionRU;
      e.DefinitionKA = c->second->DefinitionKA;
      // Copied, not moved: the curated rows are shared constants and must stay intact. Codes that
      // skip this branch have no keywords, which is how the text index tells them apart.
      e.Keywords = c->second->Keywords;
    }
    // The entry is moved out and not read again; the next pass builds a fresh one.
    rows.push_back(std::move(e));
  }
  return rows;
}

}  // namespace

// Hands out a reference to one shared table that lives until the program ends, so callers may keep
// pointers to its rows, as buildTaxonomy does while it works.
const std::vector<PurposeCodeEntry>& PurposeCodeTable() {
  // The language guarantees that this initialisation runs once, even if several threads make the
  // first call together. Keeping it inside the function also means another file's static data can
  // use the table without depending on initialisation order.
  static const std::vector<PurposeCodeEntry> rows = buildPurposeCodes();
  return rows;
}

}  // namespace vel::library
