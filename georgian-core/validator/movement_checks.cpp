/*
 * Checks a movement query before it is sent and judges a movement that came back. The query check
 * stops at the first failure and returns it as an error, while the movement check runs through all
 * its tests and collects their texts in a report. Timestamps are parsed by hand, piece by piece
 * along a table, and only then tested against the calendar. Account numbers go to
 * ValidateVovizaznIBAN, which normalizes them itself.
 */
#include "validator/movement_checks.h"

#include <array>
#include <string>
#include <string_view>

#include "support/goformat.h"
#include "support/strings.h"
#include "support/utf8.h"
#include "validator/iban.h"

namespace vel::validator {

namespace {

// Only quoted in error texts. The parser follows kPieces and the fraction step after it, so a
// change of layout has to be made in all three.
constexpr std::string_view kTimestampLayout = "2006-01-02T15:04:05.000";

bool given(const std::string& field) { return !support::TrimSpace(field).empty(); }

// The month must be 1 to 12, because it indexes the table unchecked. Century years are leap only
// when divisible by 400: February has 28 days in 1900 and 29 in 2000.
int daysIn(int64_t year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// One piece of the layout: a literal, or a field of fixed digits (with the
// literal that leads it, as ".000" has its full stop).
struct LayoutPiece {
  // Quoted in the error as the piece that was expected.
  std::string_view layout;
  std::string_view lead;
  // Zero marks a literal, which is matched through lead; otherwise the exact number of digits to
  // read.
  int digits;
};

// The six digit pieces fill the six slots of fields in this order, so a further one would write
// past that array.
constexpr std::array<LayoutPiece, 11> kPieces = {{
    {"2006", "", 4}, {"-", "-", 0}, {"01", "", 2}, {"-", "-", 0}, {"02", "", 2}, {"T", "T", 0},
    {"15", "", 2},   {":", ":", 0}, {"04", "", 2}, {":", ":", 0}, {"05", "", 2},
}};

// Strict reading of the bank's timestamp layout 2024-03-01T09:15:00.000
// (exactly three fractional digits), with calendar ranges checked.
Status parseMovementTimestamp(std::string_view text) {
  const std::string prefix = "parsing time " + support::Quote(text);
  auto cannotParse = [&](std::string_view rest, std::string_view piece) {
    return Error{prefix + " as " + support::Quote(kTimestampLayout) + ": cannot parse " + support::Quote(rest) +
                 " as " + support::Quote(piece)};
  };
  auto digitsAt = [](std::string_view s, size_t n) {
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
  };

  std::array<int64_t, 6> fields{};  // year, month, day, hour, minute, second
  size_t field = 0;
  std::string_view rest = text;
  for (const LayoutPiece& piece : kPieces) {
    if (piece.digits == 0) {
      if (!support::HasPrefix(rest, piece.lead)) return cannotParse(rest, piece.layout);
      rest.remove_prefix(piece.lead.size());
      continue;
    }
    // Nothing is consumed before the check, so the error quotes the text from the failing piece
    // on: "2024-3-01T09:15:00.000" stops at "3-01T09:15:00.000" against "01".
    if (!digitsAt(rest, static_cast<size_t>(piece.digits))) return cannotParse(rest, piece.layout);
    int64_t v = 0;
    for (int i = 0; i < piece.digits; ++i) v = v * 10 + (rest[i] - '0');
    fields[field++] = v;
    rest.remove_prefix(static_cast<size_t>(piece.digits));
  }
  // Exactly three digits are taken, so ".1234" passes here and leaves "4" to be refused as extra
  // text.
  if (rest.size() < 4 || rest[0] != '.' || !digitsAt(rest.substr(1), 3)) return cannotParse(rest, ".000");
  rest.remove_prefix(4);
  if (!rest.empty()) return Error{prefix + ": extra text: " + support::Quote(rest)};

  const auto [year, month, day, hour, minute, second] = fields;
  const char* out_of_range = nullptr;
  // The month is tested first because daysIn relies on it. Lower bounds are needed for month and
  // day alone, since unsigned digits cannot give a negative value. 2023-02-29 fails as "day", and
  // a leap second of 60 fails as "second".
  if (month < 1 || month > 12) {
    out_of_range = "month";
  } else if (day < 1 || day > daysIn(year, static_cast<int>(month))) {
    out_of_range = "day";
  } else if (hour > 23) {
    out_of_range = "hour";
  } else if (minute > 59) {
    out_of_range = "minute";
  } else if (second > 59) {
    out_of_range = "second";
  }
  if (out_of_range) return Error{prefix + ": " + out_of_range + " out of range"};
  return {};
}

}  // namespace

Status ValidateMovementFilter(const domain::MovementFilter& filter) {
  const bool by_timestamp = given(filter.LastMovementTimestamp);
  const bool by_movement = given(filter.MovementID);
  const bool by_account = given(filter.AccountNumber) || given(filter.AccountCurrencyCode) ||
                          given(filter.PeriodFrom) || given(filter.PeriodTo);
  // The four account and period fields count as one kind however many are filled, so an account
  // with both dates still gives 1.
  const int kinds = int(by_timestamp) + int(by_movement) + int(by_account);
  if (kinds == 0) return Error{"INCORRECT_INPUT_DATA: movement filter cannot be empty"};
  if (kinds > 1) {
    return Error{
        "INCORRECT_INPUT_DATA: LastMovementTimestamp, MovementID, and AccountNumber/Period filters are mutually "
        "exclusive in TBC Bank API"};
  }

  if (by_timestamp) {
    const std::string_view ts = support::TrimSpace(filter.LastMovementTimestamp);
    // A bare date (ten characters or fewer) goes to the bank unchecked.
    if (support::RuneCount(ts) > 10) {
      if (Status st = parseMovementTimestamp(ts); !st.ok()) {
        return WrapError("INCORRECT_INPUT_DATA: lastMovementTimestamp " + support::Quote(ts) +
                             " must match yyyy-MM-dd'T'HH:mm:ss.SSS",
                         st.error());
      }
    }
  }

  // The page limits apply only when a pager is given.
  if (!filter.Pager) return {};
  const int64_t size = filter.Pager->PageSize;
  const int64_t index = filter.Pager->PageIndex;
  if (size < 1 || size > 700) {
    return Error{"INCORRECT_INPUT_DATA: pager.pageSize (" + support::Itoa(size) + ") must be between 1 and 700"};
  }
  if (index < 0) {
    return Error{"INCORRECT_INPUT_DATA: pager.pageIndex (" + support::Itoa(index) + ") cannot be negative"};
  }
  return {};
}

domain::MovementValidationReport ValidateAccountMovement(const domain::AccountMovement& m) {
  domain::MovementValidationReport r;
  r.MovementID = m.MovementID;
  r.Valid = true;
  r.IsAuthorized = m.IsAuthorized();
  const auto& labels = domain::MovementStatusLabels();
  const auto label = labels.find(m.StatusCode);
  // A status code that the label map lacks still gets a readable text, which the warning below
  // uses again.
  r.StatusLabel = label != labels.end() ? label->second : "Status (" + support::Itoa(m.StatusCode) + ")";
  r.Direction = m.DirectionLabel();

  auto fail = [&r](std::string error) {
    r.Valid = false;
    r.Errors.push_back(std::move(error));
  };
  if (!given(m.MovementID)) fail("movementId is empty");
  if (m.DebitCredit != 0 && m.DebitCredit != 1) {
    fail("invalid debitCredit=" + support::Itoa(m.DebitCredit) + " (must be 0 or 1)");
  }
  if (m.Amount.Amount <= 0) fail(support::Sprintf("non-positive amount %.2f", m.Amount.Amount));

  // A blank account number is neither checked nor warned about, and AccountIBANValid keeps its
  // default.
  if (given(m.AccountNumber)) {
    auto account = ValidateVovizaznIBAN(m.AccountNumber);
    r.AccountIBANValid = account.ok();
    if (!account.ok()) r.Warnings.push_back("accountNumber: " + account.message());
  }
  // Foreign and proprietary partner accounts are the other bank's business.
  const std::string partner = support::ToUpper(support::TrimSpace(m.PartnerAccountNumber));
  // True also for a blank or foreign partner account, as only the GE prefix triggers the check. A
  // failure shows in this flag alone and adds no warning.
  r.PartnerIBANValid = !support::HasPrefix(partner, "GE") || ValidateVovizaznIBAN(m.PartnerAccountNumber).ok();

  if (!r.IsAuthorized) {
    r.Warnings.push_back("movement statusCode=" + support::Itoa(m.StatusCode) + " (" + r.StatusLabel +
                         ") is not finalized Authorized (3)");
  }
  return r;
}

}  // namespace vel::validator
