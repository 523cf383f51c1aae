// Finding and starting the WebView2 runtime without the vendor's SDK.
//
// The documented entry is CreateCoreWebView2EnvironmentWithOptions in
// WebView2Loader.dll, a library that applications ship beside their
// executable; it is used when it lies there. Otherwise the installed
// Evergreen runtime is found where its installer registers it: the "pv"
// (version) value under the EdgeUpdate client key of the runtime, per
// machine (32-bit registry view) or per user. Its folder holds
// EBWebView\x64\EmbeddedBrowserWebView.dll, whose export
// CreateWebViewEnvironmentWithOptionsInternal is what the loader itself
// calls: an interface that is not documented, so the loader beside the
// executable, when present, always comes first.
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
  // The installed runtime's version ("pv"); empty for the loader.
  std::wstring version;
};

// The loader beside the executable, else the installed runtime registered
// per machine, else per user, whose library exists; nothing when there is
// none.
std::optional<WebView2Runtime> FindWebView2Runtime();

// Starts creating the web view environment with its profile in
// data_folder. The handler is called from the thread's message loop, with
// the environment or a failure; a failure to start at all (the library
// does not load or lacks its export) is returned at once and the handler
// is not called.
HRESULT CreateWebView2Environment(const WebView2Runtime& runtime, const std::wstring& data_folder,
                                  webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace vel::app
