#include <windows.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "support/bounded_child.h"
#include "system/wide_text.h"

namespace vel::support {

namespace {

// Windows cannot fork: the child is this program started again with the
// task's name after this switch, its input on its standard input and its
// answer on its standard output.
constexpr std::string_view kChildSwitch = "--bounded-child=";
// What the program itself commits before the task runs (its code, static
// tables, the C library), granted on top of the task's allowance.
constexpr size_t kStartAllowance = size_t{64} << 20;
// Exit codes of a child that the parent stopped.
constexpr UINT kStoppedByParent = 0xBC;

struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  explicit Handle(HANDLE handle) : h(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  void Close() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
  }
};

std::string lastError(const char* what) { return std::string(what) + ": " + sys::SystemMessage(GetLastError()); }

bool writeAll(HANDLE to, std::string_view data) {
  while (!data.empty()) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size(), 1u << 20));
    if (!WriteFile(to, data.data(), chunk, &n, nullptr) || n == 0) return false;
    data.remove_prefix(n);
  }
  return true;
}

// Reads until the end of the stream, or one byte past `cap` (false).
bool readAll(HANDLE from, size_t cap, std::string& out) {
  char chunk[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(from, chunk, sizeof chunk, &n, nullptr) || n == 0) return true;
    out.append(chunk, n);
    if (out.size() > cap) return false;
  }
}

std::wstring programPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The job holds the child: its memory and CPU time are capped, it may start
// no process of its own, a crash ends it without a dialog, and closing the
// job (or the parent's end) kills it.
bool limitJob(HANDLE job, const ChildLimits& limits) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
  auto& basic = info.BasicLimitInformation;
  basic.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION |
                     JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_PROCESS_TIME |
                     JOB_OBJECT_LIMIT_ACTIVE_PROCESS;
  basic.PerProcessUserTimeLimit.QuadPart = static_cast<LONGLONG>(limits.CPUSeconds) * 10000000;
  basic.ActiveProcessLimit = 1;
  info.ProcessMemoryLimit = kStartAllowance + limits.AddressSpaceBytes;
  return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info) != 0;
}

// Starts the child suspended, inside `job`, inheriting only its two pipe
// ends (another thread starting a process meanwhile must not inherit them,
// or the pipes would never report their end).
Result<PROCESS_INFORMATION> startChild(const char* task, HANDLE job, HANDLE child_in, HANDLE child_out) {
  const std::wstring program = programPath();
  if (program.empty()) return Error{lastError("start child")};
  std::wstring command = L"\"" + program + L"\" " + sys::WideFromUTF8(std::string(kChildSwitch) + task);

  STARTUPINFOEXW info{};
  info.StartupInfo.cb = sizeof info;
  info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  info.StartupInfo.hStdInput = child_in;
  info.StartupInfo.hStdOutput = child_out;
  info.StartupInfo.hStdError = nullptr;
  HANDLE inherited[] = {child_in, child_out};
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::string attributes(size, '\0');
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  DWORD flags = CREATE_SUSPENDED | CREATE_NO_WINDOW;
  if (size > 0 && InitializeProcThreadAttributeList(list, 1, 0, &size)) {
    if (UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                                  nullptr)) {
      info.lpAttributeList = list;
      flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
  }
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                                      &info.StartupInfo, &process);
  if (info.lpAttributeList != nullptr) DeleteProcThreadAttributeList(list);
  if (!started) return Error{lastError("start child")};
  if (!AssignProcessToJobObject(job, process.hProcess)) {
    const std::string why = lastError("start child");
    TerminateProcess(process.hProcess, kStoppedByParent);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return Error{why};
  }
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  process.hThread = nullptr;
  return process;
}

std::string exitText(DWORD code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
  // NTSTATUS error codes: an access violation, an abort through the
  // unhandled-exception path, a stack overflow.
  if (code >= 0xC0000000) return std::string("child ended by exception ") + hex;
  return "child exited with status " + std::to_string(code);
}

}  // namespace

Result<std::string> RunInBoundedChild(const char* task, std::string_view input, const ChildLimits& limits) {
  if (FindChildTask(task) == nullptr) return Error{std::string("unknown child task ") + task};
  const auto deadline = std::chrono::steady_clock::now() + limits.WallClock;
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (job.h == nullptr || !limitJob(job.h, limits)) return Error{lastError("start child")};

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle in_read, in_write, out_read, out_write;
  if (!CreatePipe(&in_read.h, &in_write.h, &inheritable, 0) || !CreatePipe(&out_read.h, &out_write.h, &inheritable, 0)) {
    return Error{lastError("start child")};
  }
  SetHandleInformation(in_write.h, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read.h, HANDLE_FLAG_INHERIT, 0);

  Result<PROCESS_INFORMATION> started = startChild(task, job.h, in_read.h, out_write.h);
  if (!started.ok()) return started.error();
  Handle process(started->hProcess);
  in_read.Close();
  out_write.Close();

  // The input and the answer move on threads of their own, so that a child
  // that stops reading or writing cannot hold the parent past the deadline.
  std::thread feeder([&] {
    writeAll(in_write.h, input);
    in_write.Close();
  });
  std::string answer;
  std::atomic<bool> over_limit{false};
  std::thread reader([&] {
    if (!readAll(out_read.h, limits.OutputBytes + 1, answer)) {
      over_limit = true;
      TerminateJobObject(job.h, kStoppedByParent);
    }
  });

  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  const bool timed_out =
      WaitForSingleObject(process.h, static_cast<DWORD>(std::max<long long>(left.count(), 0))) == WAIT_TIMEOUT;
  if (timed_out) TerminateJobObject(job.h, kStoppedByParent);
  WaitForSingleObject(process.h, INFINITE);
  reader.join();
  feeder.join();

  if (over_limit) return Error{"output over the limit"};
  if (timed_out) return Error{"timed out"};
  DWORD code = 0;
  GetExitCodeProcess(process.h, &code);
  if (code != 0) return Error{exitText(code)};
  return DecodeChildAnswer(answer);
}

std::optional<int> ServeAsBoundedChild(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0].compare(0, kChildSwitch.size(), kChildSwitch) != 0) return std::nullopt;
  // A crash ends the child quietly; the parent reports it.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  const ChildWork work = FindChildTask(std::string_view(args[0]).substr(kChildSwitch.size()));
  if (work == nullptr) return 2;
  std::string input;
  readAll(GetStdHandle(STD_INPUT_HANDLE), std::string::npos - 1, input);
  const std::string answer = EncodeChildAnswer(RunChildWork(work, input));
  return writeAll(GetStdHandle(STD_OUTPUT_HANDLE), answer) ? 0 : 1;
}

}  // namespace vel::support
