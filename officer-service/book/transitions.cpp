/*
 * Holds the state rules of a payment as two separate lookups. RefusalOf judges an action against
 * the current booking state, while TransitionOf gives the new state and audit action from the
 * request alone. Since TransitionOf does not look at the current state, a caller has to get
 * nullopt from RefusalOf first, for the same action.
 */
#include "book/transitions.h"

#include "book/audit_table.h"

namespace vel::officer {

namespace {

bool isReleased(const std::string& book) { return book == kBookSent || book == kBookDone; }

}  // namespace

std::optional<std::string> RefusalOf(ActionKind kind, const std::string& book, const std::string& ref) {
  const std::string payment = "payment " + ref;
  // Tested ahead of the switch because a rejected payment refuses every kind of action, so no case
  // has to repeat it.
  if (book == kBookRejected) return payment + " was rejected";
  switch (kind) {
    case ActionKind::kRelease:
      if (book == kBookHold) return payment + " is on hold and cannot be released";
      if (isReleased(book)) return payment + " was already released";
      break;
    case ActionKind::kSettle:
      if (book == kBookDone) return payment + " was already settled";
      // Runs after the kBookDone test, so a settled payment gets its own message instead of this
      // one.
      if (book != kBookSent) return payment + " has not been released";
      break;
    case ActionKind::kReject:
      if (isReleased(book)) return payment + " was already released";
      break;
    case ActionKind::kHold:
      if (book == kBookHold) return payment + " is already on hold";
      if (isReleased(book)) return payment + " was already released";
      break;
    case ActionKind::kReview:
      if (book != kBookHold) return payment + " is not on hold";
      break;
  }
  return std::nullopt;
}

Transition TransitionOf(const ActionRequest& action) {
  switch (action.Kind) {
    case ActionKind::kRelease:
      return {kBookSent, kActionRelease};
    case ActionKind::kSettle:
      return {kBookDone, kActionSettle};
    case ActionKind::kReject:
      return {kBookRejected, kActionRejectPrefix + action.ReasonCode};
    case ActionKind::kReview:
      return {kBookReady, kActionReview};
    case ActionKind::kHold:
      break;
  }
  // kHold leaves the switch to return here, which also gives the function a result on its last
  // path.
  return {kBookHold, kActionHold};
}

}  // namespace vel::officer
