/*
 * Reads a movement amount from either of its two JSON shapes and supplies the display texts for a
 * movement's direction and status.
 */
#include "domain/account.h"

namespace vel::domain {

void DecodeJSON(const json::Node& n, MovementAmount& out, json::DecodeState& st) {
  // Null is no error: out keeps what it already held.
  if (n.is_null()) return;
  if (n.is_number()) {
    out.Amount = n.get<double>();
    return;
  }
  // The object shape replaces both members; any other shape fails as the
  // object reading would.
  MovementAmount fresh;
  // A separate state catches this object's own errors, so a failed reading leaves out untouched
  // and an earlier error in st stays first.
  json::DecodeState inner;
  inner.path = st.path;
  json::decodeRecord(n, fresh, inner);
  if (inner.first_error) {
    if (!st.first_error) st.first_error = inner.first_error;
    return;
  }
  out = fresh;
}

// Every value but 1, even one outside 0 and 1, reads as a debit.
std::string AccountMovement::DirectionLabel() const { return DebitCredit == 1 ? "CREDIT (1)" : "DEBIT (0)"; }

const std::map<int64_t, std::string>& MovementStatusLabels() {
  static const std::map<int64_t, std::string> labels = {
      {0, "Send (0)"},        {1, "Accept (1)"},          {2, "Processing (2)"},     {3, "Authorized (3)"},
      {4, "Canceled (4)"},    {5, "Returned (5)"},        {6, "Loaded (6)"},         {7, "Signing (7)"},
      {8, "WaitApprove (8)"}, {9, "SendReady (9)"},       {11, "WaitSecondSign (11)"},
      {12, "FutureExecution (12)"}, {13, "Correction (13)"}, {25, "Blocked (25)"}, {26, "Deleted (26)"},
  };
  return labels;
}

}  // namespace vel::domain
