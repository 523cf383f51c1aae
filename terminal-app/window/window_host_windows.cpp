#include "system/wide_text.h"
#include "window/win32_shell.h"

namespace vel::app {

namespace {

constexpr int kBigIconSize = 48;
constexpr int kSmallIconSize = 16;

// The icon file's image at size × size, or null.
HICON loadIcon(const std::wstring& path, int size) {
  return static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
}

// The window's dots per inch: GetDpiForWindow from Windows 10 1607 on
// (looked up, not linked, so the program still starts where it is missing),
// else the system's.
int windowDpi(HWND window) {
  using GetDpi = UINT(WINAPI*)(HWND);
  static const auto get_dpi = reinterpret_cast<GetDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get_dpi != nullptr) {
    if (const UINT dpi = get_dpi(window); dpi != 0) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

void placeOpeningWindow(HWND window, int standard_width, int standard_height) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  const POINT origin{0, 0};
  if (!GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
  const RECT& work = monitor.rcWork;
  const WindowRect work_area{work.left, work.top, work.right - work.left, work.bottom - work.top};
  // On the monitor first, so that the window's dpi is that monitor's.
  SetWindowPos(window, nullptr, work_area.x, work_area.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const WindowRect r = OpeningLayout(work_area, windowDpi(window), standard_width, standard_height);
  SetWindowPos(window, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void applyWindowIcon(HWND window, const std::string& icon_path) {
  if (window == nullptr || icon_path.empty()) return;
  // A path that is not UTF-8, or holds a zero, names no file the system
  // could be given.
  const std::wstring path = sys::WideFromUTF8(icon_path);
  if (icon_path.find('\0') != std::string::npos || sys::UTF8FromWide(path) != icon_path) return;
  // The window keeps using these icons for its lifetime, so they are not
  // destroyed here.
  if (HICON big_icon = loadIcon(path, kBigIconSize)) {
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon));
  }
  if (HICON small_icon = loadIcon(path, kSmallIconSize)) {
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
  }
}

// Only asks: the window closes from its message loop, after the page's
// answer has gone out.
void Win32WindowHost::Close() { PostMessageW(window_, WM_CLOSE, 0, 0); }

void Win32WindowHost::Minimize() { ShowWindow(window_, SW_MINIMIZE); }

ScreenMetrics Win32WindowHost::Screen() {
  ScreenMetrics screen;
  screen.width = GetSystemMetrics(SM_CXSCREEN);
  screen.height = GetSystemMetrics(SM_CYSCREEN);
  screen.full_client_height = GetSystemMetrics(SM_CYFULLSCREEN);
  return screen;
}

void Win32WindowHost::Place(const WindowRect& rect) {
  SetWindowPos(window_, HWND_TOP, rect.x, rect.y, rect.width, rect.height, SWP_SHOWWINDOW);
}

}  // namespace vel::app
