#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <atomic>

#include "platform/platform.h"
#include "support/environment.h"
#include "system/wide_text.h"

namespace vel::platform {

namespace {

std::string envOr(const char* name, const std::string& fallback) {
  std::string v = support::EnvironmentText(name);
  return v.empty() ? fallback : v;
}

std::string systemError(const char* op, const std::string& path, DWORD err) {
  return std::string(op) + " " + path + ": " + sys::SystemMessage(err);
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring systemFolder() {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  return n == 0 || n >= MAX_PATH ? std::wstring() : std::wstring(folder, n);
}

// A folder the shell knows by its identifier; "" when it has none.
std::wstring knownFolder(REFKNOWNFOLDERID id, DWORD flags) {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, flags, nullptr, &path)) && path != nullptr) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// The same folder, compared as Windows compares names: case-insensitive,
// a trailing separator aside.
bool sameFolder(std::wstring a, std::wstring b) {
  while (!a.empty() && (a.back() == L'\\' || a.back() == L'/')) a.pop_back();
  while (!b.empty() && (b.back() == L'\\' || b.back() == L'/')) b.pop_back();
  return !a.empty() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                            static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// A name for the temporary file beside the target that no other writer of
// this or another process picks at the same time.
std::wstring tempName(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  const std::string name = ".vel-save-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(counter++) + "-" + std::to_string(GetTickCount64());
  return sys::WideFromUTF8(JoinPath(folder, name));
}

Status writeAll(HANDLE file, const std::string& path, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
    if (!WriteFile(file, content.data() + done, chunk, &n, nullptr)) {
      return Error{systemError("write", path, GetLastError())};
    }
    done += n;
  }
  return {};
}

}  // namespace

// rundll32 hands the URL to the shell's protocol handler, which opens the
// user's default browser. It is started from the system folder (never found
// on the search path) and not waited for; the URL is the rest of its
// command line, taken whole by the handler, so it is not quoted.
void OpenURL(const std::string& url) {
  const std::wstring folder = systemFolder();
  if (folder.empty()) return;
  const std::wstring program = folder + L"\\rundll32.exe";
  std::wstring command = L"\"" + program + L"\" url.dll,FileProtocolHandler " + sys::WideFromUTF8(url);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process)) {
    return;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

std::string UserProfileDir() { return envOr("USERPROFILE", envOr("HOME", "")); }

// The user's own Downloads, wherever the user (or a policy) has moved or
// redirected it. An environment that points USERPROFILE at another folder
// (a test, a portable set-up) keeps its Downloads there, and one without a
// profile folder has none.
std::string DownloadsDir() {
  const std::string profile = UserProfileDir();
  if (profile.empty()) return profile;
  if (sameFolder(sys::WideFromUTF8(profile), knownFolder(FOLDERID_Profile, KF_FLAG_DONT_VERIFY))) {
    // A Downloads folder the user deleted is made again, as Explorer does.
    const std::wstring known = knownFolder(FOLDERID_Downloads, KF_FLAG_CREATE);
    if (!known.empty()) return sys::UTF8FromWide(known);
  }
  return JoinPath(profile, "Downloads");
}

// Without LOCALAPPDATA the folders below it are taken relative to the
// current folder.
std::string LocalAppDataDir() { return support::EnvironmentText("LOCALAPPDATA"); }

std::string JoinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (isSeparator(a.back())) return a + b;
  return a + "\\" + b;
}

// Each parent is tried in turn; only the folder itself must exist in the
// end (a drive root or a network share cannot be created, and need not be).
Status CreateFolders(const std::string& path) {
  DWORD last_error = ERROR_PATH_NOT_FOUND;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && !isSeparator(path[i])) continue;
    const std::wstring prefix = sys::WideFromUTF8(path.substr(0, i));
    if (!CreateDirectoryW(prefix.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      last_error = GetLastError();
    }
  }
  const std::wstring wide = sys::WideFromUTF8(path);
  if (isFolder(wide)) return {};
  if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) last_error = ERROR_DIRECTORY;
  return Error{systemError("mkdir", path, last_error)};
}

Status WriteWholeFile(const std::string& path, const std::string& content) {
  const std::wstring target = sys::WideFromUTF8(path);
  if (isFolder(target)) return Error{systemError("open", path, ERROR_DIRECTORY)};
  const size_t cut = path.find_last_of("\\/");
  const std::string folder = cut == std::string::npos ? std::string(".") : path.substr(0, cut == 0 ? 1 : cut);
  const std::wstring temp = tempName(folder);
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Error{systemError("open", path, GetLastError())};
  Status written = writeAll(file, path, content);
  if (!CloseHandle(file) && written.ok()) written = Error{systemError("close", path, GetLastError())};
  if (written.ok() &&
      !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    written = Error{systemError("rename", path, GetLastError())};
  }
  if (!written.ok()) DeleteFileW(temp.c_str());
  return written;
}

// Large pages need a privilege that a user's program does not hold; the
// hint is not taken.
void AdviseLargeWrite(void*, size_t) {}

// Windows keeps no descriptor limit to raise: sockets are kernel handles,
// bounded only by memory. The figure bounds the connections held at once as
// a raised Linux limit does: each costs its buffers, and every parked one is
// in each WSAPoll of the idle watcher.
size_t RaiseDescriptorLimit() { return 8192; }

// Thread names exist from Windows 10 1607 on; looked up, not linked, so the
// program still starts where they do not.
void NameCurrentThread(const char* name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set_description = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (set_description != nullptr) set_description(GetCurrentThread(), sys::WideFromUTF8(name).c_str());
}

}  // namespace vel::platform
