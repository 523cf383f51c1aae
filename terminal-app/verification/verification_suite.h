// The verification suite that the -demo option runs instead of the terminal:
// one fixed cross-border payment through the core, its messages, one live
// run of the bank sandbox exercise, a short report on standard output, and
// the report and artifacts saved to the Downloads folder.
#pragma once

namespace vel::app {

// Runs the suite, prints and saves its report, prints where the files went,
// and returns. Never fails: a bank failure only shortens the report, a save
// failure only leaves an empty path. The bank calls end within 25 seconds.
void runFullVerificationSuite();

}  // namespace vel::app
