// The message builders on a validated payment: pain.001.001.09 (compared in
// bench/load/pain001_vs_sepa.sh with the npm package sepa building the same
// one-transaction credit transfer), the bank's SOAP order and the UBL invoice.
#include <benchmark/benchmark.h>

#include "fixtures/sample_payments.h"
#include "phases/ubl_invoice.h"
#include "support/timestamp.h"
#include "validator/engine.h"
#include "xmlbuilder/pain001.h"
#include "xmlbuilder/tbc_soap.h"

namespace {

using vel::domain::PaymentInstruction;

// The SEPA sample as the pipeline hands it to the builders: validated, with
// its identifiers and dates stamped.
const PaymentInstruction& sepaTransfer() {
  static const PaymentInstruction p = [] {
    PaymentInstruction s = *vel::fixtures::SamplePayment("SEPA");
    vel::validator::ProcessAndValidate(&s);
    s.MessageID = "MSG-20261215-000042";
    s.InstructionID = "INSTR-000042";
    s.ExecutionDate = "2026-12-16";
    s.CreatedAt = *vel::support::ParseRFC3339("2026-12-15T10:30:00Z");
    return s;
  }();
  return p;
}

void BM_BuildPain001V09(benchmark::State& state) {
  const PaymentInstruction& p = sepaTransfer();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string doc = vel::xmlbuilder::BuildPain001V09(&p);
    bytes += doc.size();
    benchmark::DoNotOptimize(doc);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_BuildPain001V09);

void BM_BuildTBCImportPaymentOrderSOAP(benchmark::State& state) {
  const PaymentInstruction& p = sepaTransfer();
  for (auto _ : state) {
    std::string doc = vel::xmlbuilder::BuildTBCImportPaymentOrderSOAP(&p, "clerk", "secret", "123456");
    benchmark::DoNotOptimize(doc);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildTBCImportPaymentOrderSOAP);

void BM_BuildVovizaznUBLInvoiceFromPayment(benchmark::State& state) {
  const PaymentInstruction& p = sepaTransfer();
  for (auto _ : state) {
    std::string doc = vel::phases::BuildVovizaznUBLInvoiceFromPayment(&p);
    benchmark::DoNotOptimize(doc);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildVovizaznUBLInvoiceFromPayment);

}  // namespace
