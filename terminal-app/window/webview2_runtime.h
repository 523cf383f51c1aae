// Finding and starting the WebView2 runtime without the vendor's SDK.
//
// The documented entry is CreateCoreWebView2EnvironmentWithOptions in
// WebView2Loader.dll, a library that applications ship beside their
// executable; it is used when it lies there, and applies the overrides
// below itself. Otherwise the runtime is found the way the loader is
// documented to find it:
// - a runtime folder named by the administrator's policy
//   (Software\Policies\Microsoft\Edge\WebView2\BrowserExecutableFolder,
//   per machine, then per user; the value named after the program's file
//   or "*") or by WEBVIEW2_BROWSER_EXECUTABLE_FOLDER: that folder and no
//   other;
// - else the installed Evergreen runtime where its installer registers it:
//   the "pv" (version) value under the EdgeUpdate client key of the
//   runtime, per user first, then per machine (32-bit registry view).
// A runtime folder holds EBWebView\x64\EmbeddedBrowserWebView.dll, whose
// export CreateWebViewEnvironmentWithOptionsInternal is what the loader
// itself calls: an interface that is not documented, so the loader beside
// the executable, when present, always comes first. The web view's data
// folder is likewise replaced by the UserDataFolder policy or
// WEBVIEW2_USER_DATA_FOLDER.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "window/webview2_interfaces.h"

namespace vel::app {

struct WebView2Runtime {
  // The library whose export creates the environment.
  std::wstring library;
  // WebView2Loader.dll rather than the runtime's own library.
  bool loader = false;
  // The installed runtime's version ("pv"); empty for the loader and a
  // runtime folder named by a policy or the environment.
  std::wstring version;
  // A runtime folder named by a policy or the environment (a fixed version)
  // rather than the installed one.
  bool fixed_version = false;
  // The data folder named by a policy or the environment; "" for the
  // program's own.
  std::wstring data_folder;
};

// The loader beside the executable, else the named runtime folder's
// library, else the installed runtime registered per user, else per
// machine, whose library exists; nothing when there is none.
std::optional<WebView2Runtime> FindWebView2Runtime();

// Starts creating the web view environment with its profile in
// data_folder (or the runtime's data_folder when one is named). The handler is called from the thread's message loop, with
// the environment or a failure; a failure to start at all (the library
// does not load or lacks its export) is returned at once and the handler
// is not called.
HRESULT CreateWebView2Environment(const WebView2Runtime& runtime, const std::wstring& data_folder,
                                  webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace vel::app
