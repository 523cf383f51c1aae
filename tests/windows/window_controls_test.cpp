// The Windows window's controls on a plain Win32 window (no web view): the
// icon from the icon file, the half-screen toggle and the other actions of
// `velWindow`, checked against the arithmetic on the figures that
// GetSystemMetrics reports; and, where no WebView2 runtime is installed (as
// under Wine), that none is found and no window is left for the browser
// fallback to replace. Given a stand-in for the runtime's library, it is
// registered the way the runtime's installer registers itself, found, and
// called with the web view's data folder.
//
// Usage: test-windows-window <icon file> [--expect-no-runtime [<stand-in runtime library>]]
// Prints one line per check and closes with "N passed, N failed"; exits 1
// when a check failed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "system/wide_text.h"
#include "window/webview2_runtime.h"
#include "window/webview2_window.h"
#include "window/win32_shell.h"
#include "window/window_controls.h"
#include "window/window_message_bridge.h"
#include "window/window_settings.h"

namespace {

using vel::app::WindowControls;
using vel::app::WindowRect;
using vel::app::kStandardWindowHeight;
using vel::app::kStandardWindowWidth;

int passed = 0;
int failed = 0;

void check(bool ok, const std::string& what) {
  (ok ? passed : failed) += 1;
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
}

std::string text(const WindowRect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) + " x " +
         std::to_string(r.height);
}

WindowRect windowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The client area is the window less its frame, whose size AdjustWindowRectEx
// gives for the window's styles.
bool clientFitsWindow(HWND window) {
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  RECT client{};
  GetClientRect(window, &client);
  const WindowRect outer = windowRect(window);
  return client.right == outer.width - (frame.right - frame.left) &&
         client.bottom == outer.height - (frame.bottom - frame.top);
}

HWND makeWindow() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"VelWindowControlsTest";
  RegisterClassExW(&window_class);
  HWND window = CreateWindowExW(0, window_class.lpszClassName, L"controls", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600,
                                nullptr, nullptr, window_class.hInstance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

// The window's icon of one kind and its width in pixels (0 without one).
std::pair<HICON, int> iconOf(HWND window, WPARAM kind) {
  auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, kind, 0));
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {icon, 0};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return {icon, bitmap.bmWidth};
}

void checkIcon(const std::string& icon_path) {
  HWND window = makeWindow();
  check(iconOf(window, ICON_BIG).first == nullptr && iconOf(window, ICON_SMALL).first == nullptr,
        "a new window has no icons of its own");
  vel::app::applyWindowIcon(window, "");
  vel::app::applyWindowIcon(nullptr, icon_path);
  vel::app::applyWindowIcon(window, icon_path + ".missing");
  vel::app::applyWindowIcon(window, std::string("\xff\xfe.ico"));
  check(iconOf(window, ICON_BIG).first == nullptr, "an empty, missing or non-UTF-8 path sets no icon");

  // A profile folder with a Georgian name: the path crosses into UTF-16.
  const std::wstring folder = L"vel-icon-\x10d0\x10e0\x10e5\x10d8\x10d5\x10d8";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring copy = folder + L"\\icon-terminal-ge.ico";
  CopyFileW(vel::sys::WideFromUTF8(icon_path).c_str(), copy.c_str(), FALSE);
  vel::app::applyWindowIcon(window, vel::sys::UTF8FromWide(copy));
  const auto [big, big_width] = iconOf(window, ICON_BIG);
  const auto [small, small_width] = iconOf(window, ICON_SMALL);
  check(big != nullptr && big_width == 48, "the big icon is the file's at 48 px (got " +
                                               std::to_string(big_width) + ")");
  check(small != nullptr && small_width == 16, "the small icon is the file's at 16 px (got " +
                                                   std::to_string(small_width) + ")");
  vel::app::applyWindowIcon(window, icon_path + ".missing");
  check(iconOf(window, ICON_BIG).first == big && iconOf(window, ICON_SMALL).first == small,
        "a file that cannot be loaded leaves the icons as they were");
  DeleteFileW(copy.c_str());
  RemoveDirectoryW(folder.c_str());
  DestroyWindow(window);
}

void checkLayouts() {
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = GetSystemMetrics(SM_CYSCREEN);
  const int full_client_height = GetSystemMetrics(SM_CYFULLSCREEN);
  std::printf("screen %d x %d, full-screen client height %d\n", screen_width, screen_height, full_client_height);

  // The layouts worked out here from the figures, as the controls must.
  const WindowRect half{0, 0, screen_width / 2, full_client_height != 0 ? full_client_height : screen_height - 40};
  const int width = screen_width < kStandardWindowWidth ? screen_width : kStandardWindowWidth;
  const int height = screen_height < kStandardWindowHeight ? screen_height - 40 : kStandardWindowHeight;
  const WindowRect standard{(screen_width - width) / 2, (screen_height - height) / 2, width, height};

  HWND window = makeWindow();
  vel::app::Win32WindowHost host(window);
  WindowControls controls(host, kStandardWindowWidth, kStandardWindowHeight);

  check(controls.Handle("half") == R"({"ok":true,"mode":"half"})", "\"half\" answers the half layout");
  check(windowRect(window) == half, "\"half\" places the window at " + text(half) + " (got " +
                                        text(windowRect(window)) + ")");
  check(clientFitsWindow(window), "the client area is the half window less its frame");
  check(controls.Handle("restore") == R"({"ok":true,"mode":"standard"})", "\"restore\" answers the standard layout");
  check(windowRect(window) == standard, "\"restore\" places the window at " + text(standard) + " (got " +
                                            text(windowRect(window)) + ")");
  check(clientFitsWindow(window), "the client area is the standard window less its frame");
  if (screen_width == 1920 && screen_height == 1080) {
    check(standard == WindowRect{220, 70, 1480, 940}, "on 1920 x 1080 the standard layout is (220, 70) 1480 x 940");
  }

  controls.Handle("half");
  controls.Handle("half");
  check(windowRect(window) == standard, "two \"half\" in a row end in the standard layout");

  // The page's messages reach the same controls.
  check(vel::app::AnswerWindowMessage(controls, "7 half") == R"(7 {"ok":true,"mode":"half"})",
        "the message \"7 half\" is answered under its number");
  check(windowRect(window) == half, "and moves the window to the half layout");
  check(vel::app::AnswerWindowMessage(controls, "x half").empty() && windowRect(window) == half,
        "a message without a number is not answered and does nothing");

  check(controls.Handle("Minimize") == R"({"ok":false,"error":"unknown action"})" && !IsIconic(window),
        "\"Minimize\" answers the error and leaves the window as it is");
  check(controls.Handle("minimize") == R"({"ok":true,"action":"minimize"})" && IsIconic(window),
        "\"minimize\" minimizes the window");

  check(controls.Handle("close") == R"({"ok":true,"action":"close"})" && IsWindow(window),
        "\"close\" answers at once and only posts the close");
  MSG message;
  while (IsWindow(window) && GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  check(!IsWindow(window), "the posted close destroys the window from its message loop");
}

// The terminal's own window opens inside the primary monitor's work area at
// the standard size scaled to its dpi, title bar on the screen, and takes
// the rectangle the system suggests when its dpi changes.
void checkOpeningPlacement() {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& w = monitor.rcWork;
  const WindowRect work{w.left, w.top, w.right - w.left, w.bottom - w.top};
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  std::printf("work area %s, %d dpi\n", text(work).c_str(), dpi);

  HWND window = vel::app::createPageWindow();
  check(window != nullptr && !IsWindowVisible(window), "the page's window is made hidden");
  const WindowRect opening = vel::app::OpeningLayout(work, dpi, kStandardWindowWidth, kStandardWindowHeight);
  const WindowRect placed = windowRect(window);
  check(placed == opening, "it opens at " + text(opening) + " (got " + text(placed) + ")");
  check(placed.x >= work.x && placed.y >= work.y && placed.x + placed.width <= work.x + work.width &&
            placed.y + placed.height <= work.y + work.height,
        "inside the work area, its title bar on the screen");

  RECT suggested{40, 30, 40 + 1000, 30 + 700};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  check(windowRect(window) == WindowRect{40, 30, 1000, 700},
        "a dpi change moves it to the suggested rectangle (got " + text(windowRect(window)) + ")");
  DestroyWindow(window);
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

bool checkNoRuntime() {
  const std::optional<vel::app::WebView2Runtime> runtime = vel::app::FindWebView2Runtime();
  check(!runtime, "no WebView2 runtime is found" +
                      (runtime ? " (found " + vel::sys::UTF8FromWide(runtime->library) + ")" : std::string()));
  const bool shown = vel::app::runWebViewWindow("http://127.0.0.1:1/client-ge", "vel-no-webview", "");
  check(!shown, "the web view window reports that it could not be made");
  check(FindWindowW(L"VelTerminalWindow", nullptr) == nullptr, "and leaves no window behind");
  return !runtime;
}

constexpr const wchar_t* kClientKey =
    L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr const wchar_t* kClientStateKey =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

void setRegistryText(const wchar_t* key, const wchar_t* name, const std::wstring& value,
                     HKEY root = HKEY_CURRENT_USER, REGSAM view = KEY_WOW64_32KEY) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
}

// Creates a folder (an absolute path) with its missing parents.
void createFolders(const std::wstring& folder) {
  for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1)) {
    CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
  }
  CreateDirectoryW(folder.c_str(), nullptr);
}

// Puts the library where a runtime's version folder keeps it.
std::wstring installLibrary(const std::wstring& library, const std::wstring& version_folder) {
  const std::wstring folder = version_folder + L"\\EBWebView\\x64";
  createFolders(folder);
  const std::wstring target = folder + L"\\EmbeddedBrowserWebView.dll";
  CopyFileW(library.c_str(), target.c_str(), FALSE);
  return target;
}

std::wstring absolute(const wchar_t* relative) {
  wchar_t full[MAX_PATH] = L"";
  GetFullPathNameW(relative, MAX_PATH, full, nullptr);
  return full;
}

std::string readRecord(const std::wstring& record) {
  char line[1024] = "";
  if (FILE* in = _wfopen(record.c_str(), L"r")) {
    if (std::fgets(line, sizeof line, in) == nullptr) line[0] = '\0';
    std::fclose(in);
  }
  line[std::strcspn(line, "\n")] = '\0';
  return line;
}

std::wstring foundLibrary() {
  const std::optional<vel::app::WebView2Runtime> runtime = vel::app::FindWebView2Runtime();
  return runtime ? runtime->library : L"(none)";
}

// The documented order: a runtime folder the administrator's policy names,
// else the environment's, is the only one tried; else the per-user
// installation before the per-machine one. The data folder is replaced the
// same way.
void checkLookupOrder(const std::wstring& library, const std::wstring& appdata, const std::wstring& record) {
  constexpr const wchar_t* kPolicy = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder";
  const std::wstring machine_root = appdata + L"\\program-files";
  SetEnvironmentVariableW(L"ProgramFiles(x86)", machine_root.c_str());
  const std::wstring per_machine =
      installLibrary(library, machine_root + L"\\Microsoft\\EdgeWebView\\Application\\118.0.0.1");
  setRegistryText(kClientKey, L"pv", L"118.0.0.1", HKEY_LOCAL_MACHINE);
  const std::wstring per_user =
      installLibrary(library, appdata + L"\\Microsoft\\EdgeWebView\\Application\\120.0.2210.91");
  setRegistryText(kClientKey, L"pv", L"120.0.2210.91");
  check(foundLibrary() == per_user, "the per-user runtime comes before the per-machine one");
  RegDeleteKeyExW(HKEY_CURRENT_USER, kClientKey, KEY_WOW64_32KEY, 0);
  check(foundLibrary() == per_machine, "the per-machine runtime is found without a per-user one");

  const std::wstring fixed = appdata + L"\\fixed-runtime";
  const std::wstring fixed_library = installLibrary(library, fixed);
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", fixed.c_str());
  const std::optional<vel::app::WebView2Runtime> named = vel::app::FindWebView2Runtime();
  check(named && named->library == fixed_library && named->fixed_version,
        "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names the runtime, as a fixed version");
  const std::wstring empty = appdata + L"\\no-runtime-here";
  CreateDirectoryW(empty.c_str(), nullptr);
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", empty.c_str());
  check(!vel::app::FindWebView2Runtime(), "a named folder without a runtime means none, installed ones ignored");
  setRegistryText(kPolicy, L"test-windows-window.exe", fixed, HKEY_CURRENT_USER, 0);
  check(foundLibrary() == fixed_library, "the policy for this program comes before the environment");

  const std::wstring profile = appdata + L"\\policy-profile";
  SetEnvironmentVariableW(L"WEBVIEW2_USER_DATA_FOLDER", profile.c_str());
  vel::app::runWebViewWindow("http://127.0.0.1:1/client-ge", "unused-data-folder", "");
  const std::string expected = "first=1 type=1 folder=" + vel::sys::UTF8FromWide(profile) + " target=86.0.616.0";
  check(readRecord(record) == expected, "a fixed-version runtime is started as one, with the named data folder (got " +
                                            readRecord(record) + ")");

  SetEnvironmentVariableW(L"WEBVIEW2_USER_DATA_FOLDER", nullptr);
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", nullptr);
  RegDeleteKeyExW(HKEY_CURRENT_USER, kPolicy, 0, 0);
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kClientKey, KEY_WOW64_32KEY, 0);
}

void checkStandInRuntime(const std::string& stand_in) {
  const std::wstring library = vel::sys::WideFromUTF8(stand_in);
  const std::wstring appdata = absolute(L"vel-appdata");
  CreateDirectoryW(appdata.c_str(), nullptr);
  SetEnvironmentVariableW(L"LOCALAPPDATA", appdata.c_str());
  const std::wstring standard = appdata + L"\\Microsoft\\EdgeWebView\\Application\\";

  struct Case {
    const char* name;
    const wchar_t* version;     // the registered "pv"
    std::wstring recorded;      // the registered version folder, if any
    std::wstring installed_in;  // where the library is put, if anywhere
    bool found;
  };
  const Case cases[] = {
      {"a registered version in the standard folder", L"120.0.2210.91", L"", standard + L"120.0.2210.91", true},
      {"a version folder the installer recorded", L"121.0.1.2", appdata + L"\\elsewhere\\121.0.1.2",
       appdata + L"\\elsewhere\\121.0.1.2", true},
      {"a removed runtime (version 0.0.0.0)", L"0.0.0.0", L"", standard + L"0.0.0.0", false},
      {"a registration whose library is missing", L"122.0.0.3", L"", L"", false},
  };
  for (const Case& c : cases) {
    RegDeleteKeyW(HKEY_CURRENT_USER, kClientStateKey);
    setRegistryText(kClientKey, L"pv", c.version);
    if (!c.recorded.empty()) setRegistryText(kClientStateKey, L"EBWebView", c.recorded);
    const std::wstring placed = c.installed_in.empty() ? L"" : installLibrary(library, c.installed_in);
    const std::optional<vel::app::WebView2Runtime> runtime = vel::app::FindWebView2Runtime();
    const bool as_expected = c.found ? runtime && runtime->library == placed && runtime->version == c.version &&
                                           !runtime->loader
                                     : !runtime;
    check(as_expected, std::string(c.name) + (c.found ? " is found" : " is not found"));
  }

  // The first registration again, now started: the library is called with
  // the data folder and the registered version, and its failure leaves no
  // window.
  RegDeleteKeyW(HKEY_CURRENT_USER, kClientStateKey);
  setRegistryText(kClientKey, L"pv", cases[0].version);
  const std::wstring record = appdata + L"\\stand-in-record.txt";
  SetEnvironmentVariableW(L"VEL_STAND_IN_RECORD", record.c_str());
  const std::string data_folder = vel::sys::UTF8FromWide(appdata) + "\\VEL-TIRA\\webview-georgia-core";
  const bool shown = vel::app::runWebViewWindow("http://127.0.0.1:1/client-ge", data_folder, "");
  const std::string line = readRecord(record);
  const std::string expected = "first=1 type=0 folder=" + data_folder + " target=120.0.2210.91";
  check(expected == line, "the runtime's library is called with the data folder and its version (got " + line + ")");
  check(!shown && FindWindowW(L"VelTerminalWindow", nullptr) == nullptr,
        "a runtime that fails to start leaves no window, so the browser takes over");
  checkLookupOrder(library, appdata, record);

  RegDeleteKeyW(HKEY_CURRENT_USER, kClientStateKey);
  RegDeleteKeyW(HKEY_CURRENT_USER, kClientKey);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <icon file> [--expect-no-runtime]\n", argv[0]);
    return 2;
  }
  // Figures in physical pixels, as the terminal's manifest asks for.
  SetProcessDPIAware();
  // VEL_PLACEMENT_ONLY: a small desktop at a high dpi, where Wine reports a
  // full-screen client height taller than the screen, so the half layout's
  // arithmetic asks for more than a window may have; only the opening
  // placement and the runtime are checked there.
  if (std::getenv("VEL_PLACEMENT_ONLY") == nullptr) {
    checkIcon(argv[1]);
    checkLayouts();
  }
  checkOpeningPlacement();
  // The stand-in's registrations are only made where no runtime of the
  // user's own could be disturbed by them.
  if (argc > 2 && std::strcmp(argv[2], "--expect-no-runtime") == 0 && checkNoRuntime() && argc > 3) {
    checkStandInRuntime(argv[3]);
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
