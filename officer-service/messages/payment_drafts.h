// From a received message to the payments the book takes: each transaction
// is validated by the terminal's own engine, and is booked Ready when no
// finding blocks it, else Hold with its findings. The record keeps the
// payment as the message wrote it; the engine works on a copy.
#pragma once

#include <vector>

#include "book/payment_record.h"
#include "messages/pain001_reader.h"

namespace vel::officer {

std::vector<PaymentRecord> DraftPayments(const ReceivedMessage& message);

}  // namespace vel::officer
