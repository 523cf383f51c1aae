// The transaction queue and its audit chain: cost of one audit append, of a
// payment's three queue steps, of the integrity check the pipeline runs per
// payment on a long log, and the memory a queued transaction keeps.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "queue/agent.h"

namespace {

using namespace vel::queue;

const std::string kPayload(5000, 'x');  // a pain.001 of typical size; only its hash is kept

void BM_AuditAppend(benchmark::State& state) {
  AuditLog log;
  for (auto _ : state) {
    benchmark::DoNotOptimize(log.appendLocked("TX-GE-20261215-0042", kActionCreateTx, kTxPending,
                                              "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AuditAppend);

// Create, processing, done: the queue's share of one executed payment.
void BM_TransactionLifecycle(benchmark::State& state) {
  Agent agent;
  for (auto _ : state) {
    std::string uuid = agent.CreateTransaction("MSG-1", "E2E-1", "12500.75", "EUR", "ALPHA TRADING LLC",
                                               "MUELLER MASCHINENBAU GMBH", kPayload);
    agent.MoveToProcessing(uuid);
    agent.MoveToDone(uuid, "");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TransactionLifecycle)->UseRealTime();
BENCHMARK(BM_TransactionLifecycle)->Threads(2)->UseRealTime();

// The check the pipeline runs after every payment, on a log that already
// holds state.range(0) payments plus the three entries of the new one.
void BM_VerifyAfterPayment(benchmark::State& state) {
  Agent agent;
  for (int64_t i = 0; i < state.range(0); ++i) {
    std::string uuid = agent.CreateTransaction("M", "E", "1.00", "EUR", "D", "C", "p");
    agent.MoveToProcessing(uuid);
    agent.MoveToDone(uuid, "");
  }
  agent.Audit().VerifyAuditIntegrity();
  for (auto _ : state) {
    state.PauseTiming();
    std::string uuid = agent.CreateTransaction("M", "E", "1.00", "EUR", "D", "C", "p");
    agent.MoveToProcessing(uuid);
    agent.MoveToDone(uuid, "");
    state.ResumeTiming();
    benchmark::DoNotOptimize(agent.Audit().VerifyAuditIntegrity());
  }
}
BENCHMARK(BM_VerifyAfterPayment)->Arg(1000)->Arg(100000);

// A full re-hash of a stored log, for comparison (what each check would cost
// without remembering the verified prefix).
void BM_VerifyWholeChain(benchmark::State& state) {
  AuditLog log;
  for (int64_t i = 0; i < state.range(0); ++i) log.appendLocked("TX-GE-20261215-0042", kActionCreateTx, kTxPending, "h");
  const auto entries = log.GetAuditTrail("");
  for (auto _ : state) benchmark::DoNotOptimize(VerifyAuditChain(entries));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VerifyWholeChain)->Arg(3000)->Arg(300000)->Unit(benchmark::kMillisecond);

// Heap bytes kept per executed payment: one record and three audit entries.
void BM_MemoryPerTransaction(benchmark::State& state) {
  constexpr int kTransactions = 20000;
  double per_tx = 0;
  for (auto _ : state) {
    size_t before = mallinfo2().uordblks;
    {
      Agent agent;
      for (int i = 0; i < kTransactions; ++i) {
        std::string uuid = agent.CreateTransaction("MSG-20261215-000042", "INV-2026-884", "12500.75", "EUR",
                                                   "ALPHA TRADING LLC", "MUELLER MASCHINENBAU GMBH", kPayload);
        agent.MoveToProcessing(uuid);
        agent.MoveToDone(uuid, "");
      }
      per_tx = static_cast<double>(mallinfo2().uordblks - before) / kTransactions;
    }
  }
  state.counters["bytes_per_tx"] = per_tx;
}
BENCHMARK(BM_MemoryPerTransaction)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
