// The reference catalog and BIC directory: the first Get (the whole catalog
// built from the compiled-in tables, measured in fresh processes), the
// catalog's own construction over already built tables, purpose ranking of a
// 140-character mixed-language narrative, BIC look-ups, and the
// reference-data answer as the handler writes it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <time.h>
#include <unistd.h>

#include "library/catalog.h"
#include "m2m/bic_directory.h"
#include "server/handlers.h"
#include "support/utf8.h"

namespace {

constexpr const char* kFirstGetFlag = "--first-get-only";

double processCPUSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs this program again with kFirstGetFlag and reads back how long the very
// first Get of that process took: wall time as the iteration time, and the
// child's CPU time as a counter (the wall time suffers on a busy machine).
void BM_FirstGet(benchmark::State& state) {
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0) {
    state.SkipWithError("cannot find this program");
    return;
  }
  const std::string cmd = std::string(self) + " " + kFirstGetFlag;
  double cpu_total = 0;
  for (auto _ : state) {
    FILE* child = popen(cmd.c_str(), "r");
    double seconds = 0, cpu_seconds = 0;
    if (child == nullptr || std::fscanf(child, "%lf %lf", &seconds, &cpu_seconds) != 2) {
      state.SkipWithError("cannot run the first-Get child");
      if (child) pclose(child);
      return;
    }
    pclose(child);
    state.SetIterationTime(seconds);
    cpu_total += cpu_seconds;
  }
  state.counters["child_cpu_ms"] = cpu_total * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstGet)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

void BM_CatalogConstruction(benchmark::State& state) {
  vel::library::Get();  // the compiled-in tables themselves are built once
  for (auto _ : state) {
    vel::library::Catalog c;
    benchmark::DoNotOptimize(c.CountryAliasToISO2.size());
  }
}
BENCHMARK(BM_CatalogConstruction)->Unit(benchmark::kMicrosecond);

// 140 characters of Vovizazn, Russian and English, as accountants write them.
const std::string& mixedNarrative() {
  static const std::string text =
      "გადახდა ინვოისით INV-2026/884: оплата за оборудование и запчасти, spare parts & equipment delivery, "
      "контракт 14/09, sea freight transport EU";
  return text;
}

void BM_RankPurposeMatches(benchmark::State& state) {
  const auto& cat = vel::library::Get();
  const std::string& text = mixedNarrative();
  for (auto _ : state) benchmark::DoNotOptimize(cat.RankPurposeMatches(text, false, 5));
  state.counters["runes"] = static_cast<double>(vel::support::RuneCount(text));
}
BENCHMARK(BM_RankPurposeMatches)->Unit(benchmark::kMicrosecond);

void BM_LookupBIC(benchmark::State& state) {
  const char* inputs[] = {"TBCBGE22", "tbcb ge22 xxx", "DEUTDEFF500", "ICBKCNBJSZN", "ZZZZZZ22"};
  vel::m2m::LookupBIC("warm up the index");
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(vel::m2m::LookupBIC(inputs[i++ % std::size(inputs)]));
}
BENCHMARK(BM_LookupBIC);

void BM_ReferenceDataAnswer(benchmark::State& state) {
  vel::app::ApiRequest req;
  req.method = "GET";
  req.path = "/api/ge/reference-data";
  size_t bytes = 0;
  for (auto _ : state) {
    vel::app::ApiResponse res;
    vel::app::serveReferenceData(req, res);
    bytes = res.body.size();
    benchmark::DoNotOptimize(res.body.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReferenceDataAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], kFirstGetFlag) == 0) {
    const double cpu_start = processCPUSeconds();
    const auto start = std::chrono::steady_clock::now();
    const auto& cat = vel::library::Get();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double cpu = processCPUSeconds() - cpu_start;
    std::printf("%.9f %.9f %zu\n", took.count(), cpu, cat.PurposeCodes.size());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
