// COM objects for the web view's completion and event handlers: each one
// forwards its Invoke to a C++ function. The maker holds the first
// reference (ComPtr::Attach); the runtime takes its own for as long as it
// needs the handler.
#pragma once

#include <functional>
#include <utility>

#include "window/com_object.h"
#include "window/webview2_interfaces.h"

namespace vel::webview2 {

template <class Interface, class First, class Second>
class Handler final : public app::ComObject<Interface> {
 public:
  using Function = std::function<HRESULT(First, Second)>;

  static Interface* Make(Function function) { return new Handler(std::move(function)); }

  HRESULT STDMETHODCALLTYPE Invoke(First first, Second second) override { return function_(first, second); }

 private:
  explicit Handler(Function function) : function_(std::move(function)) {}
  Function function_;
};

using EnvironmentCompleted =
    Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>;
using ControllerCompleted =
    Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>;
using WebMessageReceived =
    Handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>;
using PermissionRequested = Handler<ICoreWebView2PermissionRequestedEventHandler, ICoreWebView2*,
                                    ICoreWebView2PermissionRequestedEventArgs*>;
using NavigationCompleted = Handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*,
                                    ICoreWebView2NavigationCompletedEventArgs*>;
using ProcessFailed =
    Handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*>;
using NewWindowRequested =
    Handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>;
using ScriptAdded = Handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>;

}  // namespace vel::webview2
