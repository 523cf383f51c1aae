// What each officer action does to a payment's booking state, and when it is
// refused: Release (Ready -> Sent), Settle (Sent -> Done), Reject (Ready or
// Hold -> Rejected), Hold (Ready -> Hold), Review (Hold -> Ready: back for
// the officers to decide). A held payment cannot be released.
#pragma once

#include <optional>
#include <string>

#include "book/book.h"

namespace vel::officer {

struct Transition {
  std::string To;      // the new booking state
  std::string Action;  // the audit action
};

// The transition, or why the action is refused in the current state.
std::optional<std::string> RefusalOf(ActionKind kind, const std::string& book, const std::string& ref);
Transition TransitionOf(const ActionRequest& action);

}  // namespace vel::officer
