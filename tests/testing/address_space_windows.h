// Reserved address space on Windows (included by address_space.h).
#pragma once

#include <windows.h>

#include <cstddef>

namespace vel::testing {

inline void* ReserveAddressSpace(size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS); }
inline void ReleaseAddressSpace(void* at, size_t) { VirtualFree(at, 0, MEM_RELEASE); }

}  // namespace vel::testing
