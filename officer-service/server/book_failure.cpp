/*
 * Sorts a book error by its kind and answers it; three kinds return from the switch, and only the
 * rest reach the log line and the 500 below it.
 */
#include "server/book_failure.h"

#include <iostream>

#include "book/database.h"

namespace vel::officer {

void WriteBookFailure(app::ApiResponse& res, const Error& e) {
  switch (BookFailureOf(e)) {
    case BookFailure::kBusy:
      app::writeError(res, 503, "officer book busy: nothing booked; try again");
      return;
    case BookFailure::kUnavailable:
      app::writeError(res, 503, "officer book unavailable (its database cannot be reached): nothing booked; retry");
      return;
    // The commit may have taken effect, so this text must not promise that nothing was booked, as
    // the two above do.
    case BookFailure::kOutcomeUnknown:
      app::writeError(res, 503,
                      "officer book connection lost while committing: whether the change was booked is not known; "
                      "retry (a message booked already is answered as a duplicate)");
      return;
    case BookFailure::kOther:
      break;
  }
  std::cerr << "officer book error: " << e.message << "\n";
  app::writeError(res, 500, "officer book error (the service's log says more)");
}

}  // namespace vel::officer
