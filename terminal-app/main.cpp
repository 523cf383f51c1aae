#include <string>
#include <vector>

#include "startup/startup.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vel::app::RunTerminal(args);
}
