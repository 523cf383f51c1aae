// The entry point of every test program. Where the system cannot fork, a
// bounded child is the program started again with the task's name: such a
// start runs the task and nothing else, before any test.
#include <gtest/gtest.h>

#include "platform/process.h"
#include "support/bounded_child.h"

int main(int argc, char** argv) {
  if (auto code = vel::support::ServeAsBoundedChild(vel::platform::CommandLineArguments(argc, argv))) return *code;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
