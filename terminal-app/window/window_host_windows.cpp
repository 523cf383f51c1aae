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

}  // namespace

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
