// Reading numbers from text with the grammar of Go's strconv: ParseFloat for
// decimal floating-point text and Atoi for base-10 integers. Errors carry
// strconv's own messages, since they reach users as the cause of a failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.h"

namespace vel::support {

// Sign, digits with at most one point, optional exponent; also "inf",
// "infinity" and "nan" in any case. Out of range is an error.
Result<double> ParseFloat(std::string_view text);

// ParseFloat restricted to finite values: anything unreadable, infinite or
// NaN gives 0. For amounts read from documents, where "not a number" and
// "nothing" mean the same.
double ParseFiniteFloatOrZero(std::string_view text);

// Optional sign and decimal digits only; out of the 64-bit range is an error.
Result<int64_t> Atoi(std::string_view text);

}  // namespace vel::support
