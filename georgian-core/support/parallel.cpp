#include "support/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vel::support {

namespace {

// Indices are handed out in runs so that threads meet at the counter rarely,
// yet short enough that one slow item does not leave a core idle for long.
constexpr size_t kRun = 16;

}  // namespace

void ParallelFor(size_t count, size_t min_parallel, const std::function<void(size_t)>& work) {
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  if (count < min_parallel || cores == 1 || count <= kRun) {
    for (size_t i = 0; i < count; ++i) work(i);
    return;
  }
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr first_failure;
  std::mutex failure_mu;
  auto drain = [&] {
    try {
      for (;;) {
        const size_t begin = next.fetch_add(kRun);
        if (begin >= count || failed.load(std::memory_order_relaxed)) return;
        for (size_t i = begin; i < std::min(begin + kRun, count); ++i) work(i);
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(failure_mu);
      if (!first_failure) first_failure = std::current_exception();
      failed = true;
    }
  };
  const size_t helpers = std::min(cores, (count + kRun - 1) / kRun) - 1;
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (size_t t = 0; t < helpers; ++t) threads.emplace_back(drain);
  drain();
  for (std::thread& t : threads) t.join();
  if (first_failure) std::rethrow_exception(first_failure);
}

}  // namespace vel::support
