#include <ctime>

#include "support/local_zone.h"

namespace vel::support {

// The C runtime keeps no offset in its broken-down time: the local wall
// clock read back as if it were UTC differs from the instant by the offset.
int32_t LocalUTCOffset(int64_t unix_seconds) {
  const __time64_t secs = unix_seconds;
  std::tm local{};
  if (_localtime64_s(&local, &secs) != 0) return 0;
  return static_cast<int32_t>(_mkgmtime64(&local) - secs);
}

}  // namespace vel::support
