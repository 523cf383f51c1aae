// Reserved address space on POSIX (included by address_space.h).
#pragma once

#include <sys/mman.h>

#include <cstddef>

namespace vel::testing {

inline void* ReserveAddressSpace(size_t bytes) {
  void* at = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return at == MAP_FAILED ? nullptr : at;
}
inline void ReleaseAddressSpace(void* at, size_t bytes) { ::munmap(at, bytes); }

}  // namespace vel::testing
