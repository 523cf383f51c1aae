#include "window/webview2_window.h"

#include <shellapi.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/process.h"
#include "system/wide_text.h"
#include "window/page_loading.h"
#include "window/webview2_handlers.h"
#include "window/webview2_runtime.h"
#include "window/win32_shell.h"
#include "window/window_message_bridge.h"
#include "window/window_settings.h"

namespace vel::app {

namespace {

using Microsoft::WRL::ComPtr;
using namespace webview2;

constexpr const wchar_t* kWindowClass = L"VelTerminalWindow";
// A runtime that has not answered by then will not: the browser takes over.
constexpr UINT kCreationTimeoutMs = 60000;
// The page is asked for again when this timer fires.
constexpr UINT_PTR kPageRetryTimer = 1;
// Posted when the web view's browser process has gone: the web view is made
// anew from the window's message loop.
constexpr UINT kRemakeWebView = WM_APP + 1;

// What the window procedure and the web view's handlers reach through the
// window. It lives as long as runWebViewWindow, which closes the web view
// (ending its events) before it goes.
struct WindowState {
  ComPtr<ICoreWebView2Controller> controller;
  std::wstring page_url;
  std::string listen_error;
  // Navigations in a row that found no server.
  int failures = 0;
  // The next page loaded says that it was reloaded after its renderer
  // stopped.
  bool say_reloaded = false;
  // Makes the web view anew; false when it could not.
  std::function<bool()> remake;
};

WindowState* stateOf(HWND window) { return reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

void fitWebView(HWND window, ICoreWebView2Controller* controller) {
  RECT bounds{};
  GetClientRect(window, &bounds);
  controller->put_Bounds(bounds);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowState* state = stateOf(window);
  ICoreWebView2Controller* controller = state != nullptr ? state->controller.Get() : nullptr;
  switch (message) {
    case WM_SIZE:
      // A minimised window's web view is hidden, so the page stops drawing.
      if (controller != nullptr) {
        controller->put_IsVisible(wparam == SIZE_MINIMIZED ? FALSE : TRUE);
        if (wparam != SIZE_MINIMIZED) fitWebView(window, controller);
      }
      break;
    case WM_MOVE:
    case WM_MOVING:
      // Drop-down lists and other pop-ups of the page open where the
      // window now is.
      if (controller != nullptr) controller->NotifyParentWindowPositionChanged();
      break;
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: the system's rectangle keeps
      // the window's size in CSS pixels and its place under the pointer.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETFOCUS:
      // The window hands the keyboard to the web view whenever it has it.
      if (controller != nullptr) controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      break;
    case WM_TIMER:
      if (wparam == kPageRetryTimer) {
        KillTimer(window, kPageRetryTimer);
        ComPtr<ICoreWebView2> view;
        if (controller != nullptr && SUCCEEDED(controller->get_CoreWebView2(&view)) && view) {
          view->Navigate(state->page_url.c_str());
        }
        return 0;
      }
      break;
    case kRemakeWebView:
      if (state != nullptr && state->remake && !state->remake()) PostMessageW(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_DESTROY:
      // The web view goes while the window that holds it still exists.
      if (state != nullptr && state->controller) {
        state->controller->Close();
        state->controller.Reset();
      }
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Creates the environment and the web view's controller in the window,
// running the thread's messages until the runtime has answered. Null when
// it failed or did not answer in time.
ComPtr<ICoreWebView2Controller> createController(const WebView2Runtime& runtime, HWND window,
                                                 const std::wstring& data_folder) {
  // Shared with the handlers, which the runtime may still call after a
  // time-out has given up on them.
  struct Creation {
    ComPtr<ICoreWebView2Controller> controller;
    bool done = false;
  };
  auto creation = std::make_shared<Creation>();
  ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> on_environment;
  on_environment.Attach(
      EnvironmentCompleted::Make([creation, window](HRESULT result, ICoreWebView2Environment* environment) {
        if (FAILED(result) || environment == nullptr) {
          creation->done = true;
          return S_OK;
        }
        ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> on_controller;
        on_controller.Attach(ControllerCompleted::Make([creation](HRESULT result, ICoreWebView2Controller* made) {
          if (SUCCEEDED(result)) creation->controller = made;
          creation->done = true;
          return S_OK;
        }));
        if (FAILED(environment->CreateCoreWebView2Controller(window, on_controller.Get()))) creation->done = true;
        return S_OK;
      }));
  if (FAILED(CreateWebView2Environment(runtime, data_folder, on_environment.Get()))) return nullptr;

  const UINT_PTR timer = SetTimer(nullptr, 0, kCreationTimeoutMs, nullptr);
  MSG message;
  while (!creation->done && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.hwnd == nullptr && message.message == WM_TIMER && message.wParam == timer) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  KillTimer(nullptr, timer);
  return creation->controller;
}

// The settings the page is shown with: developer mode (the browser's own
// context menus and developer tools) and reading the clipboard.
void configureWebView(ICoreWebView2* view) {
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(view->get_Settings(&settings)) && settings) {
    settings->put_AreDefaultContextMenusEnabled(TRUE);
    settings->put_AreDevToolsEnabled(TRUE);
  }
  ComPtr<ICoreWebView2PermissionRequestedEventHandler> on_permission;
  on_permission.Attach(PermissionRequested::Make([](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
    COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
    if (args != nullptr && SUCCEEDED(args->get_PermissionKind(&kind)) &&
        kind == COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ) {
      args->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
    }
    return S_OK;
  }));
  EventRegistrationToken token{};
  view->add_PermissionRequested(on_permission.Get(), &token);
}

PageLoad pageLoadOf(ICoreWebView2NavigationCompletedEventArgs* args) {
  BOOL success = FALSE;
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  if (args == nullptr || FAILED(args->get_IsSuccess(&success))) return PageLoad::kOther;
  if (success) return PageLoad::kLoaded;
  args->get_WebErrorStatus(&status);
  switch (status) {
    case COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET:
    case COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED:
    case COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE:
    case COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT:
    case COREWEBVIEW2_WEB_ERROR_STATUS_DISCONNECTED:
      return PageLoad::kNoServer;
    default:
      return PageLoad::kOther;
  }
}

// A page that found no server is asked for again, and after the retries the
// window says why; a page loaded after its renderer stopped says that it
// was reloaded.
void watchPageLoads(ICoreWebView2* view, HWND window, WindowState* state) {
  ComPtr<ICoreWebView2NavigationCompletedEventHandler> on_completed;
  on_completed.Attach(NavigationCompleted::Make(
      [window, state](ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) {
        const PageLoad load = pageLoadOf(args);
        if (load == PageLoad::kLoaded) {
          state->failures = 0;
          if (state->say_reloaded && sender != nullptr) {
            state->say_reloaded = false;
            sender->ExecuteScript(sys::WideFromUTF8(kReloadedNoticeScript).c_str(), nullptr);
          }
          return S_OK;
        }
        switch (AfterPageLoad(load, state->failures)) {
          case PageLoadStep::kRetry:
            ++state->failures;
            SetTimer(window, kPageRetryTimer, kPageRetryMs, nullptr);
            break;
          case PageLoadStep::kShowUnreachable:
            if (sender != nullptr) {
              const std::string html = PageUnreachableHTML(sys::UTF8FromWide(state->page_url), state->listen_error);
              sender->NavigateToString(sys::WideFromUTF8(html).c_str());
            }
            break;
          case PageLoadStep::kNothing:
            break;
        }
        return S_OK;
      }));
  EventRegistrationToken token{};
  view->add_NavigationCompleted(on_completed.Get(), &token);

  // A renderer that stopped is replaced by reloading the page; a browser
  // process that ended takes the whole web view with it, which is made anew.
  ComPtr<ICoreWebView2ProcessFailedEventHandler> on_failed;
  on_failed.Attach(
      ProcessFailed::Make([window, state](ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind = COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED;
        if (args == nullptr || FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
        if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
          PostMessageW(window, kRemakeWebView, 0, 0);
        } else if (sender != nullptr && (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ||
                                         kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE)) {
          state->say_reloaded = true;
          sender->Reload();
        }
        return S_OK;
      }));
  view->add_ProcessFailed(on_failed.Get(), &token);
}

// A link or window.open that asks for a new window opens in the user's
// browser; only web addresses are handed over.
void openNewWindowsInTheBrowser(ICoreWebView2* view) {
  ComPtr<ICoreWebView2NewWindowRequestedEventHandler> on_new_window;
  on_new_window.Attach(NewWindowRequested::Make([](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
    if (args == nullptr) return S_OK;
    args->put_Handled(TRUE);
    LPWSTR uri = nullptr;
    if (FAILED(args->get_Uri(&uri)) || uri == nullptr) return S_OK;
    const std::wstring address = uri;
    CoTaskMemFree(uri);
    if (address.rfind(L"http://", 0) == 0 || address.rfind(L"https://", 0) == 0) {
      ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    return S_OK;
  }));
  EventRegistrationToken token{};
  view->add_NewWindowRequested(on_new_window.Get(), &token);
}

// Makes the web view in the window, gives it the page's handlers and
// navigates to the page once the window bridge is in place. False when no
// web view could be made.
bool startWebView(const WebView2Runtime& runtime, HWND window, const std::wstring& data_folder,
                  WindowState& state) {
  state.controller = createController(runtime, window, data_folder);
  ComPtr<ICoreWebView2> view;
  if (!state.controller || FAILED(state.controller->get_CoreWebView2(&view)) || !view) {
    state.controller.Reset();
    return false;
  }
  configureWebView(view.Get());
  watchPageLoads(view.Get(), window, &state);
  openNewWindowsInTheBrowser(view.Get());
  fitWebView(window, state.controller.Get());
  state.controller->put_IsVisible(IsIconic(window) ? FALSE : TRUE);
  state.failures = 0;
  const std::wstring page_url = state.page_url;
  bindWindowControls(state.controller.Get(), kStandardWindowWidth, kStandardWindowHeight,
                     [view, page_url] { view->Navigate(page_url.c_str()); });
  return true;
}

// Closes the web view and the window on every way out of the window's
// life, and hands close requests back to the process.
class WindowCloser {
 public:
  WindowCloser(HWND window, WindowState& state) : window_(window), state_(state) {}
  WindowCloser(const WindowCloser&) = delete;
  WindowCloser& operator=(const WindowCloser&) = delete;
  ~WindowCloser() {
    platform::OnCloseRequest(nullptr);
    if (state_.controller) state_.controller->Close();
    state_.controller.Reset();
    if (IsWindow(window_)) DestroyWindow(window_);
    // The quit message of the window's destruction ends no later loop.
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

 private:
  HWND window_;
  WindowState& state_;
};

// Each window message of the thread, until the window has been destroyed.
void runMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

HWND createPageWindow() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = windowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kWindowClass;
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  const std::wstring title = sys::WideFromUTF8(kWindowTitle);
  HWND window = CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                kStandardWindowWidth, kStandardWindowHeight, nullptr, nullptr, instance, nullptr);
  if (window != nullptr) placeOpeningWindow(window, kStandardWindowWidth, kStandardWindowHeight);
  return window;
}

void bindWindowControls(ICoreWebView2Controller* web_view, int standard_width, int standard_height,
                        std::function<void()> bound) {
  HWND window = nullptr;
  ComPtr<ICoreWebView2> view;
  if (web_view == nullptr || FAILED(web_view->get_ParentWindow(&window)) || window == nullptr ||
      FAILED(web_view->get_CoreWebView2(&view)) || !view) {
    if (bound) bound();
    return;
  }
  struct BoundControls {
    BoundControls(HWND window, int width, int height) : host(window), controls(host, width, height) {}
    Win32WindowHost host;
    WindowControls controls;
  };
  // Owned by the message handler, which the web view keeps while it lives.
  auto controls = std::make_shared<BoundControls>(window, standard_width, standard_height);
  ComPtr<ICoreWebView2WebMessageReceivedEventHandler> on_message;
  on_message.Attach(
      WebMessageReceived::Make([controls](ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
        LPWSTR text = nullptr;
        if (sender == nullptr || args == nullptr || FAILED(args->TryGetWebMessageAsString(&text)) ||
            text == nullptr) {
          return S_OK;
        }
        const std::string message = sys::UTF8FromWide(text);
        CoTaskMemFree(text);
        const std::string reply = AnswerWindowMessage(controls->controls, message);
        if (!reply.empty()) sender->PostWebMessageAsString(sys::WideFromUTF8(reply).c_str());
        return S_OK;
      }));
  EventRegistrationToken token{};
  view->add_WebMessageReceived(on_message.Get(), &token);
  // The script is added asynchronously: a document created before it is in
  // place would have no velWindow.
  ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> on_added;
  on_added.Attach(ScriptAdded::Make([bound](HRESULT, LPCWSTR) {
    if (bound) bound();
    return S_OK;
  }));
  if (FAILED(view->AddScriptToExecuteOnDocumentCreated(sys::WideFromUTF8(kWindowBridgeScript).c_str(),
                                                       on_added.Get())) &&
      bound) {
    bound();
  }
}

bool runWebViewWindow(const std::string& page_url, const std::string& data_folder, const std::string& icon_path,
                      const std::string& listen_error) {
  const std::optional<WebView2Runtime> runtime = FindWebView2Runtime();
  if (!runtime) return false;
  // The web view's objects live in this thread's single-threaded apartment.
  const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  struct Apartment {
    bool entered;
    ~Apartment() {
      if (entered) CoUninitialize();
    }
  } entered{SUCCEEDED(apartment)};

  WindowState state;
  state.page_url = sys::WideFromUTF8(page_url);
  state.listen_error = listen_error;
  HWND window = createPageWindow();
  if (window == nullptr) return false;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  WindowCloser closer(window, state);
  const std::wstring data = sys::WideFromUTF8(data_folder);
  if (!startWebView(*runtime, window, data, state)) return false;
  state.remake = [&runtime, window, data, &state] {
    if (state.controller) state.controller->Close();
    state.controller.Reset();
    return startWebView(*runtime, window, data, state);
  };
  // The installer's request to close closes the window like its close box.
  platform::OnCloseRequest([window] { PostMessageW(window, WM_CLOSE, 0, 0); });

  ShowWindow(window, SW_SHOWNORMAL);
  applyWindowIcon(window, icon_path);
  runMessageLoop();
  return true;
}

}  // namespace vel::app
