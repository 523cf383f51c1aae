// Start-up warnings about settings whose absence leaves part of the terminal
// out: one line each, written before serving starts.
#pragma once

#include <ostream>

namespace vel::app {

void warnMissingSettings(std::ostream& out);

}  // namespace vel::app
