// The page in a Win32 top-level window that holds a WebView2 web view.
#pragma once

#include <windows.h>

#include <string>

namespace vel::app {

// Shows the page in the window, its web view's profile in data_folder and
// its icons from icon_path, and runs the window's message loop on the
// calling thread until the window has closed; then returns true. Returns
// false, with no window left behind, when no web view can be made: no
// runtime is found, or it fails to start. When the page cannot be reached
// the window says so, naming listen_error (why this process could not
// listen on the page's port) when there is one.
bool runWebViewWindow(const std::string& page_url, const std::string& data_folder, const std::string& icon_path,
                      const std::string& listen_error = "");

// The page's top-level window, hidden, placed where it opens
// (placeOpeningWindow). Its procedure follows the system's suggested
// rectangle when the window's dpi changes, and keeps the web view, once
// runWebViewWindow has given it one, filling the window, hidden while the
// window is minimised and told when the window moves. Null when it cannot
// be made.
HWND createPageWindow();

}  // namespace vel::app
