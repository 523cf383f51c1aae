/*
 * Registers typed options whose targets belong to the caller, then fills those targets from the
 * argument list. Registering writes the default into the target at once, so it has to come before
 * parsing, and an option absent from the arguments keeps its default. Parsing walks from the left
 * and stores each value as it is read, so targets set before an error keep their new values. The
 * leftover arguments are stored only when parsing succeeds.
 */
#include "cli/flags.h"

#include <algorithm>
#include <climits>

namespace vel::cli {

bool ParseGoBool(const std::string& s, bool* out) {
  static const std::vector<std::string> truths = {"1", "t", "T", "TRUE", "true", "True"};
  static const std::vector<std::string> falsities = {"0", "f", "F", "FALSE", "false", "False"};
  if (std::find(truths.begin(), truths.end(), s) != truths.end()) {
    *out = true;
    return true;
  }
  if (std::find(falsities.begin(), falsities.end(), s) != falsities.end()) {
    *out = false;
    return true;
  }
  return false;
}

bool ParseGoInt(const std::string& text, int64_t* out) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  bool prefixed = false;
  bool saw_digit = false;
  // A lone "0" has no character after it and is read as decimal zero. Setting bit 0x20 folds the
  // prefix letter to lower case.
  if (i + 1 < text.size() && text[i] == '0') {
    const char p = static_cast<char>(text[i + 1] | 0x20);
    prefixed = true;
    if (p == 'x') {
      base = 16, i += 2;
    } else if (p == 'o') {
      base = 8, i += 2;
    } else if (p == 'b') {
      base = 2, i += 2;
    } else {
      // The 0 counts as a digit already read, so "0_7" gives 7, while "08" fails on the digit 8.
      base = 8, i += 1, saw_digit = true;  // a leading 0 means octal
    }
  }
  uint64_t value = 0;
  bool last_underscore = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '_') {
      // Underscores only separate digits, and only with a base prefix.
      if (!prefixed || last_underscore) return false;
      last_underscore = true;
      continue;
    }
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') d = (c | 0x20) - 'a' + 10;
    else return false;
    if (d >= base) return false;
    // Tested before multiplying, because unsigned overflow would wrap silently: value * base + d
    // fits exactly when value is at most (UINT64_MAX - d) / base.
    if (value > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    saw_digit = true;
    last_underscore = false;
  }
  // Refuses text without digits, such as "-" or "0x", and a trailing underscore, as in "0x1_".
  if (!saw_digit || last_underscore) return false;
  if (negative) {
    // The negative range reaches one further: "-9223372036854775808" has a magnitude of INT64_MAX
    // + 1.
    if (value > static_cast<uint64_t>(INT64_MAX) + 1) return false;
    *out = static_cast<int64_t>(0 - value);
  } else {
    if (value > static_cast<uint64_t>(INT64_MAX)) return false;
    *out = static_cast<int64_t>(value);
  }
  return true;
}

void FlagSet::Int(const std::string& name, int64_t* target, int64_t def, const std::string& usage) {
  *target = def;
  flags_.push_back({name, usage, false, target, nullptr, nullptr, std::to_string(def)});
}

void FlagSet::Bool(const std::string& name, bool* target, bool def, const std::string& usage) {
  *target = def;
  flags_.push_back({name, usage, true, nullptr, target, nullptr, def ? "true" : "false"});
}

void FlagSet::String(const std::string& name, std::string* target, const std::string& def,
                     const std::string& usage) {
  *target = def;
  flags_.push_back({name, usage, false, nullptr, nullptr, target, def});
}

// The pointer goes into flags_, so registering another option may invalidate it.
FlagSet::Flag* FlagSet::find(const std::string& name) {
  for (auto& f : flags_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

FlagSet::Outcome FlagSet::Parse(const std::vector<std::string>& args) {
  size_t i = 0;
  while (i < args.size()) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') break;  // "-" and non-options end parsing
    size_t dashes = arg[1] == '-' ? 2 : 1;
    if (dashes == 2 && arg.size() == 2) {
      ++i;  // "--" terminator
      break;
    }
    std::string name = arg.substr(dashes);
    // Refuses "---port" and "-=5".
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      error_ = "bad flag syntax: " + arg;
      return Outcome::kError;
    }
    // Moves past the option now, so that i already points at a possible separate value.
    ++i;
    bool has_value = false;
    std::string value;
    // Only the first '=' splits, so "-name=a=b" gives the value "a=b".
    if (size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      has_value = true;
    }
    Flag* flag = find(name);
    if (flag == nullptr) {
      // Checked after the lookup, so a registered option called "help" or "h" takes precedence.
      if (name == "help" || name == "h") return Outcome::kHelp;
      error_ = "flag provided but not defined: -" + name;
      return Outcome::kError;
    }
    // A boolean never takes the next argument: in "-headless false" the word "false" ends the
    // options and is left over.
    if (flag->is_bool) {
      bool v = true;
      if (has_value && !ParseGoBool(value, &v)) {
        error_ = "invalid boolean value \"" + value + "\" for -" + name + ": parse error";
        return Outcome::kError;
      }
      *flag->bool_target = v;
      continue;
    }
    if (!has_value) {
      if (i >= args.size()) {
        error_ = "flag needs an argument: -" + name;
        return Outcome::kError;
      }
      // Taken whatever it looks like, so "-port -1" reads -1 as the value.
      value = args[i++];
    }
    if (flag->string_target != nullptr) {
      *flag->string_target = value;
      continue;
    }
    int64_t v = 0;
    // The target is 64 bits wide, but only values that fit an int are accepted.
    if (!ParseGoInt(value, &v) || v < INT_MIN || v > INT_MAX) {
      error_ = "invalid value \"" + value + "\" for flag -" + name + ": parse error";
      return Outcome::kError;
    }
    *flag->int_target = v;
  }
  rest_.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return Outcome::kOk;
}

std::optional<int> FlagSet::ParseCommandLine(const std::vector<std::string>& args, std::ostream& err) {
  switch (Parse(args)) {
    case Outcome::kHelp:
      PrintUsage(err);
      return 0;
    case Outcome::kError:
      err << error_ << "\n";
      PrintUsage(err);
      return 2;
    case Outcome::kOk:
      break;
  }
  return std::nullopt;
}

void FlagSet::PrintUsage(std::ostream& out) const {
  out << "Usage of " << program_ << ":\n";
  std::vector<const Flag*> sorted;
  for (const auto& f : flags_) sorted.push_back(&f);
  // Sorts pointers, leaving flags_ in registration order.
  std::sort(sorted.begin(), sorted.end(), [](const Flag* a, const Flag* b) { return a->name < b->name; });
  for (const Flag* f : sorted) {
    out << "  -" << f->name;
    if (!f->is_bool) out << (f->string_target != nullptr ? " string" : " int");
    out << "\n    \t" << f->usage;
    // A default equal to the type's zero value is not shown.
    const std::string zero = f->is_bool ? "false" : f->string_target != nullptr ? "" : "0";
    if (f->def_text != zero) {
      const std::string shown = f->string_target != nullptr ? "\"" + f->def_text + "\"" : f->def_text;
      out << " (default " << shown << ")";
    }
    out << "\n";
  }
}

}  // namespace vel::cli
