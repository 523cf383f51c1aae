// ProcessAndValidate per payment, for each of the eleven sample payments.
// Every iteration validates a fresh copy of the sample as the page sends it,
// so the engine does the whole first-run work (transliteration, address
// sanitizing, register mapping) each time.
#include <benchmark/benchmark.h>

#include "fixtures/sample_payments.h"
#include "library/catalog.h"
#include "validator/engine.h"

namespace {

void BM_ProcessAndValidate(benchmark::State& state, const char* code) {
  vel::library::Get();  // the shared catalog is built once, before timing
  const vel::domain::PaymentInstruction sample = *vel::fixtures::SamplePayment(code);
  for (auto _ : state) {
    vel::domain::PaymentInstruction p = sample;
    benchmark::DoNotOptimize(vel::validator::ProcessAndValidate(&p));
  }
}

// The copy of the sample, timed with the engine above (pausing the timer
// would cost more than the copy); the floor those figures include.
void BM_CopySample(benchmark::State& state) {
  const vel::domain::PaymentInstruction sample = *vel::fixtures::SamplePayment("DE");
  for (auto _ : state) {
    vel::domain::PaymentInstruction p = sample;
    benchmark::DoNotOptimize(p);
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_ProcessAndValidate, DE, "DE");
BENCHMARK_CAPTURE(BM_ProcessAndValidate, SEPA, "SEPA");
BENCHMARK_CAPTURE(BM_ProcessAndValidate, TR, "TR");
BENCHMARK_CAPTURE(BM_ProcessAndValidate, CN, "CN");
BENCHMARK_CAPTURE(BM_ProcessAndValidate, AE, "AE");
BENCHMARK_CAPTURE(BM_ProcessAndValidate, GEL, "GEL");
BENCHMARK_CAPTURE(BM_ProcessAndValidate, TBC_INTRA, "TBC_INTRA");
BENCHMARK_CAPTURE(BM_ProcessAndValidate, TBC_OWN, "TBC_OWN");
BENCHMARK_CAPTURE(BM_ProcessAndValidate, TREASURY, "TREASURY");
BENCHMARK_CAPTURE(BM_ProcessAndValidate, DLT, "DLT");
BENCHMARK_CAPTURE(BM_ProcessAndValidate, FAULT, "FAULT");
BENCHMARK(BM_CopySample);
