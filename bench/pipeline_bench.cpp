// The three-phase pipeline per payment: the whole ExecuteThreePhaseM2M (one
// RSA-2048 signature is its floor), its validation and rendering shares,
// the process route's answer encoding, and the heap a executed payment
// leaves behind in the shared queue and audit log.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "fixtures/sample_payments.h"
#include "fixtures/test_settings.h"
#include "phases/pipeline.h"
#include "phases/qr_payload.h"
#include "phases/qr_symbol.h"
#include "phases/ubl_invoice.h"
#include "support/settings.h"
#include "xmlbuilder/pain001.h"
#include "xmlbuilder/tbc_soap.h"

namespace {

using namespace vel;

const char* sampleCode(int64_t index) { return fixtures::kSamplePaymentCodes[static_cast<size_t>(index)]; }

// One executed payment: validation, routing, three messages, queue steps,
// envelope signature and the audit check. Arg: index of the sample payment.
void BM_ExecuteThreePhaseM2M(benchmark::State& state) {
  testing::InstallDemoSettingsOnce();
  const domain::PaymentInstruction sample = *fixtures::SamplePayment(sampleCode(state.range(0)));
  for (auto _ : state) {
    auto p = std::make_shared<domain::PaymentInstruction>(sample);
    benchmark::DoNotOptimize(phases::ExecuteThreePhaseM2M(std::move(p), "", "", ""));
  }
  state.SetLabel(sampleCode(state.range(0)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExecuteThreePhaseM2M)->DenseRange(0, 10)->UseRealTime();
BENCHMARK(BM_ExecuteThreePhaseM2M)->Arg(0)->Threads(2)->UseRealTime();

// Phase 2 alone (DE): directory completion, the validation engine, routing
// and the nine blocks.
void BM_Phase2Validate(benchmark::State& state) {
  const domain::PaymentInstruction sample = *fixtures::SamplePayment("DE");
  for (auto _ : state) {
    domain::PaymentInstruction p = sample;
    benchmark::DoNotOptimize(phases::Phase2Validate(&p, 1.0, 1.0));
  }
}
BENCHMARK(BM_Phase2Validate);

// The three messages and the QR payload and picture of a validated payment (DE).
void BM_RenderMessagesAndQR(benchmark::State& state) {
  testing::InstallDemoSettingsOnce();
  domain::PaymentInstruction p = *fixtures::SamplePayment("DE");
  phases::Phase2Validate(&p, 1.0, 1.0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(xmlbuilder::BuildPain001V09(&p));
    benchmark::DoNotOptimize(xmlbuilder::BuildTBCImportPaymentOrderSOAP(&p, "", "", ""));
    benchmark::DoNotOptimize(phases::BuildVovizaznUBLInvoiceFromPayment(&p));
    benchmark::DoNotOptimize(phases::BuildQRCodeSVG(phases::BuildPaymentQRPayload(&p)));
  }
}
BENCHMARK(BM_RenderMessagesAndQR);

// The pipeline result as the process route writes it (indented JSON).
void BM_EncodeExecutionResult(benchmark::State& state) {
  testing::InstallDemoSettingsOnce();
  auto p = std::make_shared<domain::PaymentInstruction>(*fixtures::SamplePayment("DE"));
  const phases::M2MExecutionResult r = phases::ExecuteThreePhaseM2M(p, "", "", "");
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = json::MarshalIndent(r);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeExecutionResult);

// Heap kept by the shared agent and audit log per executed payment, once the
// result has been dropped (the queue and the log grow by design).
void BM_MemoryPerExecutedPayment(benchmark::State& state) {
  testing::InstallDemoSettingsOnce();
  constexpr int kPayments = 2000;
  const domain::PaymentInstruction sample = *fixtures::SamplePayment("DE");
  // Warm the shared services so their one-off tables are not counted.
  phases::ExecuteThreePhaseM2M(std::make_shared<domain::PaymentInstruction>(sample), "", "", "");
  double per_payment = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < kPayments; ++i) {
      phases::ExecuteThreePhaseM2M(std::make_shared<domain::PaymentInstruction>(sample), "", "", "");
    }
    per_payment = static_cast<double>(mallinfo2().uordblks - before) / kPayments;
  }
  state.counters["bytes_per_payment"] = per_payment;
}
BENCHMARK(BM_MemoryPerExecutedPayment)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
