#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/process.h"
#include "system/wide_text.h"

namespace vel::platform {

namespace {

// Windows' own exit status of a program stopped by Ctrl+C (STATUS_CONTROL_C_EXIT).
constexpr UINT kStoppedByConsole = 0xC000013A;

bool hasHandle(DWORD which) {
  const HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE;
}

// The program is built for the windowed subsystem, so it has no console of
// its own. Where the parent redirected a stream (to a file or a pipe) the
// stream is already there; otherwise the parent's console, when it has one,
// takes what the program prints.
void connectStandardStreams() {
  const bool out = hasHandle(STD_OUTPUT_HANDLE);
  const bool err = hasHandle(STD_ERROR_HANDLE);
  if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!out) (void)std::freopen("CONOUT$", "w", stdout);
    if (!err) (void)std::freopen("CONOUT$", "w", stderr);
    SetConsoleOutputCP(CP_UTF8);
    std::cout.clear();
    std::cerr.clear();
  }
  // The bytes go out as written, as on Linux: no line feed becomes CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// Ctrl+C, Ctrl+Break, closing the console, logging off or shutting down end
// the terminal the way a signal ends it on Linux: at once, with what it has
// printed flushed, and without running the teardown of services that other
// threads may be using. The sockets close with the process.
BOOL WINAPI onConsoleEvent(DWORD) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), kStoppedByConsole);
  return TRUE;
}

constexpr const wchar_t* kRunningCopyMutex = L"Local\\VEL-TIRA-Terminal";
constexpr const wchar_t* kCloseRequestEvent = L"Local\\VEL-TIRA-Terminal-Close";

std::mutex close_handler_mu;
std::function<void()> close_handler;

void endAtOnce() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), 0);
}

}  // namespace

// The C runtime's argv is in the ANSI code page; the UTF-16 command line
// keeps every character.
std::vector<std::string> CommandLineArguments(int, char**) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(sys::UTF8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

void PrepareProcess() {
  connectStandardStreams();
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

// The handles stay open for the life of the process: the system releases
// the mutex when the process ends, which is what the installer waits for.
void MarkRunningCopy() {
  static bool marked = false;
  if (marked) return;
  marked = true;
  CreateMutexW(nullptr, FALSE, kRunningCopyMutex);
  HANDLE request = CreateEventW(nullptr, TRUE, FALSE, kCloseRequestEvent);
  if (request == nullptr) return;
  std::thread([request] {
    if (WaitForSingleObject(request, INFINITE) != WAIT_OBJECT_0) return;
    std::function<void()> handler;
    {
      std::lock_guard<std::mutex> lock(close_handler_mu);
      handler = close_handler;
    }
    if (handler) {
      handler();
    } else {
      endAtOnce();
    }
  }).detach();
}

void OnCloseRequest(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(close_handler_mu);
  close_handler = std::move(handler);
}

}  // namespace vel::platform
