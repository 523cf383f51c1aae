/*
 * Passes the arguments after the program name to RunOfficer, whose result becomes the exit status.
 */
#include <string>
#include <vector>

#include "officer.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vel::officer::RunOfficer(args);
}
