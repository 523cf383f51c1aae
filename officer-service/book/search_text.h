// The payment search: what a payment is found by and how a query is read,
// both normalised alike, so that an amount or an account typed in groups
// ("12 500", "DE89 3704", "12 500,00") and a name typed with or without its
// umlauts ("Müller", "Mueller", "Muller") find the payment.
#pragma once

#include <string>
#include <string_view>

#include "book/database.h"
#include "book/payment_record.h"

namespace vel::officer {

// A query as the stored search texts are matched with it (contained in).
std::string SearchKey(std::string_view query);

// The stored search text of a payment: its identifications, names, accounts,
// amount with its currency (also as "12500,00 EUR" and "12,500.00 EUR") and
// remittance.
std::string SearchTextOf(const PaymentRecord& p);

// Recomputes the stored search text of every payment (a migration's work).
Status RecomputeSearchTexts(Database& db);

}  // namespace vel::officer
