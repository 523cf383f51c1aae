#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/process.h"

namespace vel::platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

void PrepareProcess() {
  // Every request builds answers of tens of kilobytes on its connection's
  // thread. By default the allocator hands such memory back to the kernel
  // after each request and takes page faults to get it again, which cost
  // more than the work itself; keep freed memory for reuse instead.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  // As many heaps as threads that run at once, not the allocator's default
  // of eight per core: the queue records and audit entries that live as
  // long as the process are allocated on whichever worker ran the payment,
  // and with sixteen heaps each pinned pages of its own heap between freed
  // answer buffers (resident growth 1.9-2.2 times the records in a soak;
  // 1.02 with two). One heap for all made the workers wait on its lock (9 %
  // more CPU per payment). MALLOC_ARENA_MAX in the environment, when set,
  // decides instead.
  if (std::getenv("MALLOC_ARENA_MAX") == nullptr) {
    mallopt(M_ARENA_MAX, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  }
}

// Nothing asks a Linux copy to close: the package manager replaces files
// under a running program.
void MarkRunningCopy() {}

void OnCloseRequest(std::function<void()>) {}

}  // namespace vel::platform
