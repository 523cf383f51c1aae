// Address space a test holds without using it (reserved, never touched):
//   ReserveAddressSpace(bytes)   the reservation's start, nullptr on failure
//   ReleaseAddressSpace(at, bytes)
#pragma once

#ifdef _WIN32
#include "testing/address_space_windows.h"
#else
#include "testing/address_space_posix.h"
#endif
