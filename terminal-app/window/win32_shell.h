// The pieces of the Win32 + WebView2 window shell that act on a window or
// web view once it exists.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "window/webview2_interfaces.h"
#include "window/window_controls.h"

namespace vel::app {

// Sets the window's big (48 px) and small (16 px) icons from an icon file
// with LoadImageW and WM_SETICON. Does nothing when the window is null, the
// path empty or not UTF-8; an image that cannot be loaded leaves that icon
// unchanged.
void applyWindowIcon(HWND window, const std::string& icon_path);

// Moves a new (hidden) window to where it opens: the standard size scaled to
// the window's dpi, inside the work area of the primary monitor and centred
// in it (OpeningLayout).
void placeOpeningWindow(HWND window, int standard_width, int standard_height);

// Gives the page `velWindow(action)`, a function returning a promise of the
// action's answer text, for the window that holds the web view. The
// controls live as long as the web view.
// `bound` runs once the script that defines it is in place for every
// document to come (also when adding it failed), so that a navigation
// started from there never misses it.
void bindWindowControls(webview2::ICoreWebView2Controller* web_view, int standard_width, int standard_height,
                        std::function<void()> bound = nullptr);

// The window controls' actions as the user-interface calls of Windows: a
// posted WM_CLOSE, ShowWindow, GetSystemMetrics and SetWindowPos.
class Win32WindowHost : public WindowHost {
 public:
  explicit Win32WindowHost(HWND window) : window_(window) {}

  void Close() override;
  void Minimize() override;
  // The primary screen; its full-screen client height is SM_CYFULLSCREEN.
  ScreenMetrics Screen() override;
  void Place(const WindowRect& rect) override;

 private:
  HWND window_;
};

}  // namespace vel::app
