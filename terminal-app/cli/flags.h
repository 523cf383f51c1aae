// Command-line options in the usual single-dash form: "-port 8090",
// "-port=8090", "--port=8090"; a boolean is switched on by its name alone
// ("-headless") and set explicitly only after '=' ("-headless=false").
// Parsing stops at the first argument that is not an option, or after "--".
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vel::cli {

class FlagSet {
 public:
  explicit FlagSet(std::string program) : program_(std::move(program)) {}

  void Int(const std::string& name, int64_t* target, int64_t def, const std::string& usage);
  void Bool(const std::string& name, bool* target, bool def, const std::string& usage);
  void String(const std::string& name, std::string* target, const std::string& def, const std::string& usage);

  enum class Outcome { kOk, kHelp, kError };
  // Parses the arguments (program name excluded). On kError, Error() names
  // the problem; on kHelp, -h or -help was given.
  Outcome Parse(const std::vector<std::string>& args);
  const std::string& Error() const { return error_; }
  // Parse for a program's entry: on -help, or on a bad option (after its
  // error), writes the usage to `err` and returns the exit code, 0 or 2;
  // nothing when the program goes on.
  std::optional<int> ParseCommandLine(const std::vector<std::string>& args, std::ostream& err);
  // Arguments left after the options.
  const std::vector<std::string>& Rest() const { return rest_; }

  // Each option, sorted by name, with its usage text and default.
  void PrintUsage(std::ostream& out) const;

 private:
  struct Flag {
    std::string name;
    std::string usage;
    bool is_bool;
    int64_t* int_target;
    bool* bool_target;
    std::string* string_target;
    std::string def_text;
  };
  Flag* find(const std::string& name);

  std::string program_;
  std::vector<Flag> flags_;
  std::vector<std::string> rest_;
  std::string error_;
};

// Integer text as Go's strconv.ParseInt with base 0 reads it: an optional
// sign, then decimal, 0x hexadecimal, 0o or leading-0 octal, 0b binary,
// underscores allowed between digits after a base prefix or digit.
bool ParseGoInt(const std::string& text, int64_t* out);
// Boolean text as strconv.ParseBool reads it (1, t, T, TRUE, true, True, ...).
bool ParseGoBool(const std::string& text, bool* out);

}  // namespace vel::cli
