// The child process of the tests on Windows (included by child_process.h):
// CreateProcessW with a UTF-16 command line and environment, looking the
// program up on PATH as the command interpreter does; standard input reads
// NUL, standard output and error go to the files given.
#pragma once

#include <windows.h>

#include <chrono>
#include <cwctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "system/wide_text.h"

namespace vel::testing {

namespace child_process_detail {

// One argument as CommandLineToArgvW reads it back: quoted when it holds a
// blank or a quote, each run of backslashes before a quote doubled.
inline std::wstring QuotedArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

inline std::wstring UpperName(std::wstring name) {
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
  return name;
}

// This process's environment with the changes applied (names compare
// without case on Windows), as the block CreateProcessW takes.
inline std::wstring EnvironmentBlock(const std::map<std::string, std::optional<std::string>>& changes) {
  std::map<std::wstring, std::wstring> vars;  // upper-case name -> "Name=value"
  wchar_t* own = GetEnvironmentStringsW();
  for (const wchar_t* e = own; *e != L'\0'; e += wcslen(e) + 1) {
    const std::wstring entry(e);
    const size_t eq = entry.find(L'=', 1);  // "=C:=C:\..." entries start with '='
    if (eq != std::wstring::npos) vars[UpperName(entry.substr(0, eq))] = entry;
  }
  FreeEnvironmentStringsW(own);
  for (const auto& [name, value] : changes) {
    const std::wstring wide_name = sys::WideFromUTF8(name);
    if (value) {
      vars[UpperName(wide_name)] = wide_name + L"=" + sys::WideFromUTF8(*value);
    } else {
      vars.erase(UpperName(wide_name));
    }
  }
  std::wstring block;
  for (const auto& [upper, entry] : vars) block += entry + L'\0';
  return block + L'\0';
}

inline HANDLE OpenForChild(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace child_process_detail

class ChildProcess {
 public:
  // Environment changes: a value sets the variable, nullopt removes it.
  using EnvChanges = std::map<std::string, std::optional<std::string>>;

  ChildProcess(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& stdout_path,
               const std::string& stderr_path) {
    namespace detail = child_process_detail;
    std::wstring command;
    for (const std::string& arg : argv) {
      if (!command.empty()) command += L' ';
      command += detail::QuotedArgument(sys::WideFromUTF8(arg));
    }
    std::wstring environment = detail::EnvironmentBlock(env);
    HANDLE in = detail::OpenForChild(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = detail::OpenForChild(sys::WideFromUTF8(stdout_path), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = detail::OpenForChild(sys::WideFromUTF8(stderr_path), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION info{};
    if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), nullptr, &startup,
                       &info)) {
      CloseHandle(info.hThread);
      process_ = info.hProcess;
    }
    for (HANDLE h : {in, out, err}) {
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
  }
  ~ChildProcess() {
    Kill();
    if (process_ != nullptr) CloseHandle(process_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return process_ != nullptr; }

  // True while the process has not ended.
  bool Running() {
    if (!started() || exit_code_) return false;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) return true;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    exit_code_ = static_cast<int>(code);
    return false;
  }

  // The exit code once the process has ended within the time given
  // (kKilledExitCode for a killed one); nullopt while it still runs.
  std::optional<int> WaitExit(std::chrono::milliseconds within) {
    if (Running()) WaitForSingleObject(process_, static_cast<DWORD>(within.count()));
    Running();
    return exit_code_;
  }

  void Kill() {
    if (Running()) {
      TerminateProcess(process_, kKilledExitCode);
      WaitExit(std::chrono::seconds(10));
    }
  }

  // What a killed process ends with, as a shell reports one ended by SIGKILL.
  static constexpr UINT kKilledExitCode = 128 + 9;

 private:
  HANDLE process_ = nullptr;
  std::optional<int> exit_code_;
};

// A tool run by its name must be on PATH; the Windows test machines have
// none of the Linux tools the document tests use.
inline std::string ToolUnavailable(const std::string& name) {
  const std::wstring wide = sys::WideFromUTF8(name);
  wchar_t found[MAX_PATH];
  if (SearchPathW(nullptr, wide.c_str(), L".exe", MAX_PATH, found, nullptr) != 0) return "";
  return name + " is not installed on this Windows system (not found on PATH)";
}

}  // namespace vel::testing
