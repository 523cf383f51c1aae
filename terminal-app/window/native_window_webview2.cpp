// The native window on Windows: a Win32 top-level window holding a WebView2
// web view whose profile lives in the terminal's data folder; the browser
// when no web view can be made.
#include "window/browser_fallback.h"
#include "window/native_window.h"
#include "window/webview2_window.h"
#include "window/window_files.h"

namespace vel::app {

void launchNativeWindow(const std::string& page_url, const PageServer& server) {
  const std::string data_folder = webviewDataFolder();
  prepareWindowFiles(data_folder);
  if (!runWebViewWindow(page_url, data_folder, windowIconPath(data_folder), server.listen_error)) {
    runBrowserFallback(page_url, server.serving);
  }
}

}  // namespace vel::app
