#include <string>
#include <vector>

#include "platform/process.h"
#include "startup/startup.h"
#include "support/bounded_child.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = vel::platform::CommandLineArguments(argc, argv);
  // A child started to read a document runs its task and nothing else.
  if (auto code = vel::support::ServeAsBoundedChild(args)) return *code;
  vel::platform::PrepareProcess();
  // Every mode counts: each one keeps the program's file in use.
  vel::platform::MarkRunningCopy();
  return vel::app::RunTerminal(args);
}
