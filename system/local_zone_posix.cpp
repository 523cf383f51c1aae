/*
 * Gives the offset from UTC in seconds that localtime_r reports for the given instant.
 */
#include <ctime>

#include "support/local_zone.h"

namespace vel::support {

int32_t LocalUTCOffset(int64_t unix_seconds) {
  const std::time_t secs = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  localtime_r(&secs, &local);
  return static_cast<int32_t>(local.tm_gmtoff);
}

}  // namespace vel::support
