// Document intake and the accounting import, per document: each built-in
// sample text (and the German invoice as a DOCX and a PDF upload) through
// ExtractAndNormalizeInvoiceOrQR, which runs the whole pipeline; the readers'
// own share without the pipeline; and one 1C or Balance export through the
// import route's work (parse, validate, pain.001 and the bank's SOAP order).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fixtures/test_settings.h"
#include "library/catalog.h"
#include "mapper/accounting_import.h"
#include "phases/intake.h"
#include "phases/invoice_parser.h"
#include "phases/qr_reader.h"
#include "phases/sample_documents.h"
#include "support/encoding.h"
#include "support/settings.h"
#include "testing/documents.h"
#include "validator/engine.h"
#include "xmlbuilder/pain001.h"
#include "xmlbuilder/tbc_soap.h"

namespace {

using namespace vel;

struct intakeInput {
  const char* label;
  std::string filename;
  std::string raw_text;
  std::string file_base64;
};

// The German invoice's lines as WordprocessingML paragraphs and as PDF text
// operators, so that the upload carries the same text as the pasted sample.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

const std::vector<intakeInput>& intakeInputs() {
  static const std::vector<intakeInput> inputs = [] {
    const auto& samples = phases::SampleTexts();
    std::vector<intakeInput> v;
    for (const char* id : {"RAW_INV_DE", "RAW_INV_GE", "QR_EPC_DE", "QR_GE_NBG"}) v.push_back({id, "", samples.at(id), ""});
    std::string body, content = "BT\n";
    for (const std::string& line : lines(samples.at("RAW_INV_DE"))) {
      body += testing::WordParagraph(line);
      std::string escaped;
      for (char c : line) {
        if (c == '(' || c == ')' || c == '\\') escaped.push_back('\\');
        escaped.push_back(c);
      }
      content += "(" + escaped + ") Tj T*\n";
    }
    content += "ET";
    v.push_back({"RAW_INV_DE as DOCX", "invoice.docx", "", support::Base64StdEncode(testing::MakeDOCX(body))});
    v.push_back({"RAW_INV_DE as PDF", "invoice.pdf", "",
                 support::Base64StdEncode(testing::MakePDF({content}, /*compressed=*/true))});
    return v;
  }();
  return inputs;
}

// Whole intake per document, pipeline included. Arg: index of the input.
void BM_IntakeDocument(benchmark::State& state) {
  testing::InstallDemoSettingsOnce();
  const intakeInput& in = intakeInputs()[static_cast<size_t>(state.range(0))];
  for (auto _ : state) {
    auto report = phases::ExtractAndNormalizeInvoiceOrQR(in.filename, in.raw_text, in.file_base64);
    if (!report.ok()) state.SkipWithError(report.message().c_str());
    benchmark::DoNotOptimize(report);
  }
  state.SetLabel(in.label);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntakeDocument)->DenseRange(0, 5)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The readers alone: the free-text parser on the two invoices, the QR reader
// on the two QR samples.
void BM_ReadSampleText(benchmark::State& state) {
  testing::InstallDemoSettingsOnce();
  const intakeInput& in = intakeInputs()[static_cast<size_t>(state.range(0))];
  const bool qr = state.range(0) >= 2;
  for (auto _ : state) {
    if (qr) {
      benchmark::DoNotOptimize(phases::tryParseQRCodePayload(in.raw_text));
    } else {
      benchmark::DoNotOptimize(phases::parseFreeTextInvoiceIntoPayment(in.raw_text));
    }
  }
  state.SetLabel(in.label);
}
BENCHMARK(BM_ReadSampleText)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

const char* const k1CExport =
    "1CClientBankExchange\r\nВерсияФормата=1.03\r\nСекцияДокумент=Платежное поручение\r\nНомер=17\r\n"
    "Сумма=1500.50\r\nВалюта=USD\r\nПлательщик=ООО Ромашка\r\nПлательщикИНН=204566978\r\n"
    "ПлательщикРасчСчет=GE63TB7700000000012345\r\nПлательщикБИК=TBCBGE22\r\n"
    "Получатель=Anadolu Lojistik A.S.\r\nПолучательРасчСчет=TR180006200119000006672315\r\n"
    "ПолучательБИК=ISBKTRIS\r\nПолучательБанк1=TURKIYE IS BANKASI\r\nГородПолучателя=Istanbul\r\n"
    "СтранаПолучателя=TR\r\nНазначениеПлатежа=Оплата за перевозку груза по договору 5\r\nКомиссия=our\r\n"
    "КонецДокумента\r\n";

const char* const kBalanceExport =
    R"({"export": "balance", "payment_order": {"DocNo": 42, "Amount": 23600.00, "Currency": "GEL",
        "PayerName": "შპს თბილისის სავაჭრო სახლი", "PayerTIN": "205334871", "PayerIBAN": "GE76TB4400000060218753",
        "PayerBIC": "TBCBGE22", "PayeeName": "შპს ზღვისპირა ლოჯისტიკა", "PayeeTIN": "445123987",
        "PayeeIBAN": "GE40BG0000000583104726", "PayeeBIC": "BAGAGE22", "PayeeCity": "Batumi",
        "Purpose": "სასაწყობე მომსახურება, მარტი 2024", "ChargeBearer": "SHA"}})";

// One export through the import route's work. Arg 0: 1C text, 1: Balance JSON.
void BM_AccountingImport(benchmark::State& state) {
  testing::InstallDemoSettingsOnce();
  const char* text = state.range(0) == 0 ? k1CExport : kBalanceExport;
  for (auto _ : state) {
    auto inst = mapper::Parse1COrBalancePayload(text);
    validator::ProcessAndValidate(&*inst);
    benchmark::DoNotOptimize(library::Get().RankPurposeMatches(inst->RawRemittance, false, 5));
    benchmark::DoNotOptimize(xmlbuilder::BuildPain001V09(&*inst));
    benchmark::DoNotOptimize(xmlbuilder::BuildTBCImportPaymentOrderSOAP(&*inst, "u", "p", "n"));
  }
  state.SetLabel(state.range(0) == 0 ? "1C text" : "Balance JSON");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccountingImport)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The parse alone.
void BM_ParseAccountingExport(benchmark::State& state) {
  const char* text = state.range(0) == 0 ? k1CExport : kBalanceExport;
  for (auto _ : state) benchmark::DoNotOptimize(mapper::Parse1COrBalancePayload(text));
  state.SetLabel(state.range(0) == 0 ? "1C text" : "Balance JSON");
}
BENCHMARK(BM_ParseAccountingExport)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
