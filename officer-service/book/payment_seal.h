// A payment's seal: the SHA-256 of its booked record as the book's columns
// hold it (reference, message, state, reasons, note, approvals, times, and
// the record of amount, currency, accounts, names, agents, remittance ...)
// with the fees booked on it. Each audit entry about a payment carries the
// seal of the payment after the change, so a record changed outside the
// service no longer matches its newest entry.
#pragma once

#include <map>
#include <string>

#include "book/database.h"

namespace vel::officer {

// The seal of one payment as it stands; "" when there is no such payment.
Result<std::string> PaymentSeal(Database& db, const std::string& ref);

// The seal of every payment, by reference.
Result<std::map<std::string, std::string>> AllPaymentSeals(Database& db);

}  // namespace vel::officer
