// The fixed data of the bank sandbox exercise: the sandbox account, the
// statement period, the movement timestamps and the three sample transfer
// orders that the suite imports.
#pragma once

#include <vector>

#include "transport/bis_records.h"

namespace vel::bank::sandbox {

inline constexpr const char* kAccount = "GE48TB7873440574631292";
inline constexpr const char* kStatementFrom = "2025-01-01";
inline constexpr const char* kStatementTo = "2025-03-01";
// Asked for when a query names no selection of its own.
inline constexpr const char* kDefaultMovementTimestamp = "2026-10-01T00:00:00.000";
// The day on which the sandbox holds its foreign-currency movements.
inline constexpr const char* kReferenceDay = "2026-06-09";
inline constexpr const char* kTokenScope = "bab_accounts bab_transfers";
inline constexpr int64_t kPageSize = 100;
// The suite stops adding reference-day movements at this many in all.
inline constexpr size_t kMovementCap = 18;

// Within the bank in GEL, then abroad in EUR and in USD, positions 1 to 3.
const std::vector<BISSingleTransferOrderREST>& TransferOrders();

}  // namespace vel::bank::sandbox
