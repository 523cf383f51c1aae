// JSON encode and decode of a fully populated payment instruction.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "domain/model.h"
#include "support/json_writer.h"

namespace {

// Every value is a fixed literal, so each call builds the same payment and the byte counts derived
// from it stay the same from run to run. The encode and decode benchmarks below both start from
// it.
vel::domain::PaymentInstruction fullInstruction() {
  using namespace vel::domain;
  PaymentInstruction p;
  p.MessageID = "MSG-20261215-000042";
  p.InstructionID = "INSTR-42";
  p.EndToEndID = "INV/2026/884";
  p.DocumentNumber = 884;
  p.ExecutionDate = "2026-12-16";
  // The result is dereferenced unchecked, so the literal must stay valid RFC 3339; with its +04:00
  // offset it names the instant 06:30:07.123 UTC.
  p.CreatedAt = *vel::support::ParseRFC3339("2026-12-15T10:30:07.123+04:00");
  p.Rail = kRailSWIFT;
  p.ChargeBearer = kChargeShared;
  p.Priority = "NORM";
  p.Amount = {1250075, "EUR"};
  // The braced values are matched by position, so reordering the party's members would silently
  // shift them. The address goes in empty and is filled by name below.
  p.Debtor = {"შპს ალფა ტრეიდინგი", "Shps Alpha Treidingi", "405123456", false, "GE29TB7777777777777777", true,
              PostalAddress{}, "Sanapiro Str 2, 0108 Tbilisi"};
  p.Debtor.Address.StreetName = "Sanapiro Str";
  p.Debtor.Address.Building = "2";
  p.Debtor.Address.PostCode = "0108";
  p.Debtor.Address.TownName = "Tbilisi";
  p.Debtor.Address.Country = "GE";
  p.Creditor = {"Müller Maschinenbau GmbH", "Mueller Maschinenbau GmbH", "", false, "DE89370400440532013000", true,
                PostalAddress{}, ""};
  p.Creditor.Address.StreetName = "Hauptstrasse";
  p.Creditor.Address.Building = "12";
  p.Creditor.Address.PostCode = "10115";
  p.Creditor.Address.TownName = "Berlin";
  p.Creditor.Address.Country = "DE";
  p.DebtorAgent = {"TBCBGE22", "JSC TBC Bank", "სს თიბისი ბანკი", PostalAddress{}, "TB"};
  p.CreditorAgent = {"COBADEFFXXX", "Commerzbank", "", PostalAddress{}, ""};
  p.IntermediaryAgt = FinancialAgent{"DEUTDEFF", "Deutsche Bank", "", PostalAddress{}, ""};
  p.RawRemittance = "Invoice INV-2026-884 machine parts, contract 14/09";
  p.Registers = {"GDDS", "Purchase Sale Of Goods", "SUPP", "405123456", "", "", "", "", "INV-2026-884 machine parts"};
  p.TBCOrderType = kOrderOtherBankForeign;
  // Reuses p.CreatedAt, so it has to come after the timestamp is set above.
  p.AsReceived = {"raw", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "შპს ალფა",
                  "Müller", "Invoice", p.CreatedAt};
  // Four equal findings, each with a nested suggestion that holds a list of its own, so arrays of
  // nested objects are part of the measured work.
  for (int i = 0; i < 4; ++i) {
    Finding f{"GE.PMPG.FIELD_TRUNCATED", kSeverityWarn, "Creditor.Name", "Creditor name shortened to 70 characters",
              "Cdtr/Nm", Suggestion{"Creditor.Name", "Mueller", "shorter name", {{"Creditor.NameLatin", "x"}}}};
    p.Findings.push_back(f);
  }
  // The two lengths agree with the strings beside them: 80 characters before, 70 after.
  p.Truncations.push_back({"Creditor.Name", std::string(80, 'x'), std::string(70, 'x'), 80, 70});
  p.DecisionTrail.push_back({"sanitize", "Creditor.NameLatin", "Müller", "Mueller", "GE.PMPG.TRANSLIT"});
  // Reads p.Findings as it stands here, so it must follow the loop; the 4 matches the number of
  // findings pushed there.
  p.Summary = {kSignalYellow, true, 0, 4, 0, p.Findings};
  return p;
}

void BM_EncodePaymentInstruction(benchmark::State& state) {
  const auto p = fullInstruction();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = vel::json::MarshalIndent(p);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  // bytes holds the length of the last text only; multiplying by the iterations gives the total
  // because p never changes between passes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodePaymentInstruction);

void BM_DecodePaymentInstruction(benchmark::State& state) {
  // Encoded once, outside the timed loop, and by Marshal where the encode benchmark uses
  // MarshalIndent, so the two byte rates refer to different texts.
  const std::string text = vel::json::Marshal(fullInstruction());
  for (auto _ : state) {
    // A new payment per pass keeps values of the previous decode out of this one; its construction
    // and destruction are timed too.
    vel::domain::PaymentInstruction p;
    auto st = vel::json::Unmarshal(text, p);
    benchmark::DoNotOptimize(st);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodePaymentInstruction);

}  // namespace

// The process route's request for the German sample as the page sends it
// (bench/load/process_de.json, 864 bytes), decoded into a payment.
void BM_DecodeProcessRequestDE(benchmark::State& state) {
  // VEL_SOURCE_DIR must expand to a string literal, since it is joined to the path at compile
  // time.
  std::ifstream file(VEL_SOURCE_DIR "/bench/load/process_de.json", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // A file that cannot be opened reads as empty text. Skipping before the loop makes the loop run
  // no passes.
  if (text.empty()) state.SkipWithError("bench/load/process_de.json not found");
  for (auto _ : state) {
    vel::domain::PaymentInstruction p;
    auto st = vel::json::Unmarshal(text, p);
    benchmark::DoNotOptimize(st);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeProcessRequestDE);

// Quoting a markup document of about 20 KB as a JSON string: answers carry
// several (pain.001, UBL, the SOAP order, two SVG pictures), in which every
// tenth byte or so is escaped.
void BM_QuoteMarkupDocument(benchmark::State& state) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document>";
  // Whole entries are appended until the size reaches 20000 bytes, so the document ends slightly
  // above that.
  while (xml.size() < 20000) {
    xml += "\n  <CdtTrfTxInf><PmtId><EndToEndId>INV/2026/884</EndToEndId></PmtId>"
           "<Amt><InstdAmt Ccy=\"EUR\">12500.75</InstdAmt></Amt><Cdtr><Nm>Müller Maschinenbau GmbH</Nm>"
           "<PstlAdr><StrtNm>Hauptstrasse</StrtNm><TwnNm>Berlin</TwnNm><Ctry>DE</Ctry></PstlAdr></Cdtr>"
           "<RmtInf><Ustrd>შპს ალფა &amp; Invoice INV-2026-884</Ustrd></RmtInf></CdtTrfTxInf>";
  }
  xml += "\n</Document>";
  std::string out;
  for (auto _ : state) {
    // Without the clear, each pass would append to the last one's output and the string would keep
    // growing.
    out.clear();
    vel::json::AppendQuoted(out, xml);
    benchmark::DoNotOptimize(out);
  }
  // Counts the bytes read from xml, not the longer escaped output.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_QuoteMarkupDocument);
