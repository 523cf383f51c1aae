/*
 * Maps a booking state to its transaction status; Hold and any unrecognised text give PDNG.
 */
#include "book/payment_record.h"

namespace vel::officer {

std::string TxStatusOfBook(const std::string& book) {
  if (book == kBookReady) return "ACWC";
  if (book == kBookSent) return "ACSP";
  if (book == kBookDone) return "ACSC";
  if (book == kBookRejected) return "RJCT";
  return "PDNG";
}

}  // namespace vel::officer
