#include "phases/sample_documents.h"

namespace vel::phases {

namespace {

// An English commercial invoice from a German supplier to a Vovizazn buyer,
// the buyer's lines in Vovizazn.
constexpr const char* kRawInvoiceDE = R"(COMMERCIAL INVOICE
Invoice No: RPT-2024-0917
Date: 17.09.2024
Due Date: 17.10.2024
Payment terms: 30 days net, bank transfer
Amount Due: EUR 64,800.00

SELLER
Name: Rheintal Praezisionstechnik GmbH
Address: Hafenstrasse 12, 68159 Mannheim, Germany
IBAN: DE70 5004 0000 0642 8715 30
BIC: COBADEFF
Tax ID: DE 291 447 803

BUYER
შპს კავკასიის ინდუსტრიული სისტემები
ს/კ 405612874
მისამართი: თბილისი, ვაჟა-ფშაველას გამზირი 45, 0186
IBAN: GE76 TB44 0000 0060 2187 53
SWIFT: TBCBGE22

DESCRIPTION: CNC milling spindles and tool holders under contract RPT-K-31, delivery DAP Tbilisi
12 spindles HSK-63, 24 tool holders, VAT 0% (export delivery)
)";

// A Vovizazn tax invoice between a Batumi seller and a Tbilisi buyer, with
// English hints; 20,000.00 GEL plus 18 % VAT.
constexpr const char* kRawInvoiceGE = R"(ანგარიშ-ფაქტურა № GE-2024-0311 (Tax Invoice)
თარიღი / Date: 11.03.2024
თანხა: 23600.00 GEL (დღგ 18% ჩათვლით / incl. VAT 18%)

გამყიდველი (Seller):
შპს ზღვისპირა ლოჯისტიკა
ს/კ 445123987
მისამართი: ბათუმი, გორგილაძის ქუჩა 14, 6010
IBAN: GE40 BG00 0000 0583 1047 26
BIC: BAGAGE22

მყიდველი (Buyer):
შპს თბილისის სავაჭრო სახლი
ს/კ 205334871
მისამართი: თბილისი, რუსთაველის გამზირი 20, 0108
IBAN: GE76 TB44 0000 0060 2187 53
BIC: TBCBGE22

დანიშნულება: სასაწყობე მომსახურება, მარტი 2024 (warehouse services, March 2024)
)";

// The EPC code of the German invoice.
constexpr const char* kQREPCDE =
    "BCD\n002\n1\nSCT\nCOBADEFF\nRheintal Praezisionstechnik GmbH\nDE70500400000642871530\nEUR64800.00\nGDDS\n"
    "RPT-2024-0917\nInvoice RPT-2024-0917 CNC milling spindles";

// The national-bank payment link of the Vovizazn invoice, with the seller's
// name and the remittance percent-encoded.
constexpr const char* kQRGENBG =
    "nbg://pay?iban=GE40BG0000000583104726&bic=BAGAGE22"
    "&name=%E1%83%A8%E1%83%9E%E1%83%A1%20%E1%83%96%E1%83%A6%E1%83%95%E1%83%98%E1%83%A1%E1%83%9E%E1%83%98%E1%83%A0"
    "%E1%83%90%20%E1%83%9A%E1%83%9D%E1%83%AF%E1%83%98%E1%83%A1%E1%83%A2%E1%83%98%E1%83%99%E1%83%90"
    "&tin=445123987&city=Batumi&street=Gorgiladze%20Street&bldg=14&post=6010&amount=23600.00&ccy=GEL"
    "&remittance=%E1%83%A1%E1%83%90%E1%83%A1%E1%83%90%E1%83%AC%E1%83%A7%E1%83%9D%E1%83%91%E1%83%94%20%E1%83%9B"
    "%E1%83%9D%E1%83%9B%E1%83%A1%E1%83%90%E1%83%AE%E1%83%A3%E1%83%A0%E1%83%94%E1%83%91%E1%83%90%2C%20%E1%83%9B"
    "%E1%83%90%E1%83%A0%E1%83%A2%E1%83%98%202024"
    "&purp=TRAD&e2e=GE-2024-0311";

}  // namespace

const std::map<std::string, std::string>& SampleTexts() {
  static const std::map<std::string, std::string> samples = {
      {"RAW_INV_DE", kRawInvoiceDE},
      {"RAW_INV_GE", kRawInvoiceGE},
      {"QR_EPC_DE", kQREPCDE},
      {"QR_GE_NBG", kQRGENBG},
  };
  return samples;
}

}  // namespace vel::phases
