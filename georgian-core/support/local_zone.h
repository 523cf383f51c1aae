// The offset of the system's local time zone from UTC, asked of the system
// (system/local_zone_*.cpp): the page URL stamp and the verification report
// use local time.
#pragma once

#include <cstdint>

namespace vel::support {

// Seconds east of UTC in force at that instant (Unix seconds).
int32_t LocalUTCOffset(int64_t unix_seconds);

}  // namespace vel::support
