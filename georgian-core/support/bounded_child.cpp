/*
 * Keeps the named tasks a child process can run, carries an answer as bytes behind a one-byte tag,
 * and turns exceptions from a task into errors. The child runs and encodes; the parent decodes.
 */
#include "support/bounded_child.h"

#include <exception>
#include <map>

namespace vel::support {

namespace {

// The child's answer on the pipe: one tag byte, then the text or the error.
constexpr char kTagText = 'T';
constexpr char kTagError = 'E';

// Built on first call, so a ChildTask at namespace scope in another file can register whatever the
// initialization order between files.
std::map<std::string, ChildWork, std::less<>>& registry() {
  static std::map<std::string, ChildWork, std::less<>> tasks;
  return tasks;
}

}  // namespace

ChildTask::ChildTask(const char* name, ChildWork work) { registry()[name] = work; }

ChildWork FindChildTask(std::string_view name) {
  const auto& tasks = registry();
  const auto it = tasks.find(name);
  return it == tasks.end() ? nullptr : it->second;
}

std::string EncodeChildAnswer(const Result<std::string>& answer) {
  return answer.ok() ? kTagText + *answer : kTagError + answer.message();
}

Result<std::string> DecodeChildAnswer(const std::string& sent) {
  if (sent.empty()) return Error{"child gave no answer"};
  if (sent[0] == kTagError) return Error{sent.substr(1)};
  return sent.substr(1);
}

Result<std::string> RunChildWork(ChildWork work, std::string_view input) {
  try {
    return work(input);
  } catch (const std::exception& e) {
    return Error{e.what()};
  } catch (...) {
    return Error{"unknown failure"};
  }
}

}  // namespace vel::support
