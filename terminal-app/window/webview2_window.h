// The page in a Win32 top-level window that holds a WebView2 web view.
#pragma once

#include <string>

namespace vel::app {

// Shows the page in the window, its web view's profile in data_folder and
// its icons from icon_path, and runs the window's message loop on the
// calling thread until the window has closed; then returns true. Returns
// false, with no window left behind, when no web view can be made: no
// runtime is found, or it fails to start.
bool runWebViewWindow(const std::string& page_url, const std::string& data_folder, const std::string& icon_path);

}  // namespace vel::app
