// `velWindow` over a web view channel that carries text messages both ways
// but has no replies of its own: the page numbers each call and sends
// "<number> <action>"; the host answers "<number> <answer text>", and the
// page settles the call with that number.
#pragma once

#include <string>
#include <string_view>

#include "window/window_controls.h"

namespace vel::app {

// Installed in every document before the page's own scripts run. Defines
// `window.velWindow(action)`, which returns a promise of the answer text.
extern const char* const kWindowBridgeScript;

// The host's half: carries out the action of one message and returns the
// reply to send back, or "" for a message that is not "<number> <action>"
// (nothing is done then).
std::string AnswerWindowMessage(WindowControls& controls, std::string_view message);

}  // namespace vel::app
