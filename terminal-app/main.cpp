#include <malloc.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "startup/startup.h"

int main(int argc, char** argv) {
  // Every request builds answers of tens of kilobytes on its connection's
  // thread. By default the allocator hands such memory back to the kernel
  // after each request and takes page faults to get it again, which cost
  // more than the work itself; keep freed memory for reuse instead.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  // One heap for all threads: the queue records and audit entries that live
  // as long as the process are allocated on whichever worker ran the
  // payment, and with a heap per thread each of them pinned pages of its
  // own thread's heap between the freed answer buffers (1.9 times the
  // records' size in a soak; about 1.0 with one heap). Small allocations
  // still come from per-thread caches without a lock.
  // MALLOC_ARENA_MAX in the environment, when set, is left to decide.
  if (std::getenv("MALLOC_ARENA_MAX") == nullptr) mallopt(M_ARENA_MAX, 1);
  std::vector<std::string> args(argv + 1, argv + argc);
  return vel::app::RunTerminal(args);
}
