// The batch import of a large accounting export: a 1C exchange file of many
// payment orders (Windows-1251, header first, orders of three kinds in turn)
// posted to POST /api/ge/1c-import-batch over loopback and answered in full
// (every document's payment and summary, the batch pain.001), and the
// route's stages on their own. Heap counters come from a replaced global
// allocator: the most the process held at once during a request, beyond
// what it held before, against the size of the file.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/accounting_exports.h"
#include "fixtures/test_settings.h"
#include "library/catalog.h"
#include "mapper/accounting_batch.h"
#include "server/router.h"
#include "support/charset.h"
#include "support/parallel.h"
#include "support/strings.h"
#include "validator/engine.h"
#include "xmlbuilder/pain001_batch.h"

namespace {

std::atomic<int64_t> g_heap_now{0};
std::atomic<int64_t> g_heap_peak{0};

void noteAllocated(void* p) {
  if (p == nullptr) return;
  const int64_t now = g_heap_now += static_cast<int64_t>(malloc_usable_size(p));
  int64_t peak = g_heap_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_heap_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

}  // namespace

void* operator new(size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  noteAllocated(p);
  return p;
}
// The pointer came from malloc in operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  g_heap_now -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}
#pragma GCC diagnostic pop
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

using namespace vel;

// CPU time of every thread of the process, in milliseconds: the work done
// whatever else the machine is running.
double processCPUMillis() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// The terminal's own allocator settings (main): freed memory is kept for
// the next request instead of going back to the kernel.
void setUpLikeTheTerminal() {
  static const bool done = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    testing::InstallDemoSettingsOnce();
    library::Get();
    return true;
  }();
  (void)done;
}

void countProcessCPU(benchmark::State& state, double cpu_ms) {
  state.counters["cpu_ms_all_threads"] = benchmark::Counter(cpu_ms, benchmark::Counter::kAvgIterations);
}

// n orders after the header: with an intermediary abroad, domestic, blocked.
std::string exportOf(int n) {
  const std::string orders[] = {testing::k1COrderWithIntermediary, testing::k1COrderDomestic,
                                testing::k1COrderBlocked};
  std::string file = testing::k1CExchangeHeader;
  file.reserve(static_cast<size_t>(n) * 700);
  for (int i = 0; i < n; ++i) {
    std::string order = orders[i % 3];
    const size_t at = order.find("Номер=") + std::string("Номер=").size();
    order.replace(at, order.find('\r', at) - at, std::to_string(1000 + i));
    file += order;
  }
  file += "КонецФайла\r\n";
  return support::UTF8ToWindows1251(file);
}

struct loopbackServer {
  loopbackServer() : server(app::NewRouter()) {
    port = server->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::yield();
  }
  ~loopbackServer() {
    server->stop();
    thread.join();
  }
  decltype(app::NewRouter()) server;
  int port = 0;
  std::thread thread;
};

void setCounters(benchmark::State& state, size_t file_bytes, size_t answer_bytes, int64_t peak_over_base) {
  state.counters["file_MB"] = static_cast<double>(file_bytes) / 1e6;
  state.counters["answer_MB"] = static_cast<double>(answer_bytes) / 1e6;
  state.counters["peak_heap_MB"] = static_cast<double>(peak_over_base) / 1e6;
  state.counters["peak_per_file_byte"] = static_cast<double>(peak_over_base) / static_cast<double>(file_bytes);
}

void BM_ImportBatchRoute(benchmark::State& state) {
  setUpLikeTheTerminal();
  const std::string file = exportOf(static_cast<int>(state.range(0)));
  loopbackServer server;
  httplib::Client client("127.0.0.1", server.port);
  client.set_read_timeout(120, 0);
  size_t answer_bytes = 0;
  int64_t peak = 0;
  const double cpu_before = processCPUMillis();
  for (auto _ : state) {
    const int64_t base = g_heap_now.load();
    g_heap_peak = base;
    // The client keeps the answer's head to check it and counts the rest,
    // as a page reading the answer as it arrives would.
    std::string head;
    size_t received = 0;
    httplib::Request req;
    req.method = "POST";
    req.path = "/api/ge/1c-import-batch";
    req.body = file;
    req.set_header("Content-Type", "text/plain; charset=utf-8");
    req.content_receiver = [&](const char* data, size_t n, uint64_t, uint64_t) {
      if (head.size() < 4096) head.append(data, std::min(n, 4096 - head.size()));
      received += n;
      return true;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    if (!client.send(req, res, error) || res.status != 200 || head.find("\"counts\": {") == std::string::npos) {
      state.SkipWithError("the import did not answer");
      break;
    }
    answer_bytes = received;
    peak = std::max(peak, g_heap_peak.load() - base);
  }
  countProcessCPU(state, processCPUMillis() - cpu_before);
  setCounters(state, file.size(), answer_bytes, peak);
}
BENCHMARK(BM_ImportBatchRoute)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The route's handler in-process: everything but the HTTP transfer.
void BM_ImportBatchHandler(benchmark::State& state) {
  setUpLikeTheTerminal();
  app::ApiRequest req;
  req.method = "POST";
  req.path = "/api/ge/1c-import-batch";
  req.headers["host"] = "127.0.0.1";
  req.body = exportOf(static_cast<int>(state.range(0)));
  size_t answer_bytes = 0;
  const double cpu_before = processCPUMillis();
  for (auto _ : state) {
    app::ApiResponse res;
    app::Dispatch(req, 8085, res);
    if (res.status != 200) {
      state.SkipWithError("the import did not succeed");
      break;
    }
    answer_bytes = res.body.size();
  }
  countProcessCPU(state, processCPUMillis() - cpu_before);
  state.counters["answer_MB"] = static_cast<double>(answer_bytes) / 1e6;
}
BENCHMARK(BM_ImportBatchHandler)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stages without HTTP and JSON: read the file, validate every document
// (on all cores, as the route does), write the batch message.
void BM_ImportBatchStages(benchmark::State& state) {
  setUpLikeTheTerminal();
  const std::string file = exportOf(static_cast<int>(state.range(0)));
  const double cpu_before = processCPUMillis();
  for (auto _ : state) {
    auto batch = mapper::Parse1COrBalanceBatch(file);
    if (state.range(1) >= 1) {
      support::ParallelFor(batch->Documents.size(), 64, [&](size_t i) {
        if (batch->Documents[i].Payment) validator::ProcessAndValidate(&*batch->Documents[i].Payment);
      });
    }
    if (state.range(1) >= 2) {
      std::vector<const domain::PaymentInstruction*> payments;
      for (const auto& d : batch->Documents) payments.push_back(d.Payment ? &*d.Payment : nullptr);
      benchmark::DoNotOptimize(xmlbuilder::BuildPain001V09Batch(payments, "VEL-GE-B-BENCH", {}));
    }
    benchmark::DoNotOptimize(batch);
  }
  countProcessCPU(state, processCPUMillis() - cpu_before);
}
BENCHMARK(BM_ImportBatchStages)
    ->ArgNames({"docs", "stages"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
