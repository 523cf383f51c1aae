#include "window/webview2_window.h"

#include <windows.h>
#include <wrl/client.h>

#include <memory>
#include <optional>

#include "system/wide_text.h"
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

// What the window procedure reaches through the window.
struct WindowState {
  ComPtr<ICoreWebView2Controller> controller;
};

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_SIZE:
      if (state != nullptr && state->controller) {
        RECT bounds{};
        GetClientRect(window, &bounds);
        state->controller->put_Bounds(bounds);
      }
      break;
    case WM_SETFOCUS:
      // The window hands the keyboard to the web view whenever it has it.
      if (state != nullptr && state->controller) {
        state->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      }
      break;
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

// The top-level window, hidden until the web view exists: centred on the
// screen at the standard size. It has no icon of its own; the icon file
// gives it one.
HWND createWindow(WindowState* state) {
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
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kStandardWindowWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kStandardWindowHeight) / 2;
  return CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, x, y, kStandardWindowWidth,
                         kStandardWindowHeight, nullptr, nullptr, instance, state);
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

// Closes the web view and the window on every way out of the window's
// life.
class WindowCloser {
 public:
  WindowCloser(HWND window, WindowState& state) : window_(window), state_(state) {}
  WindowCloser(const WindowCloser&) = delete;
  WindowCloser& operator=(const WindowCloser&) = delete;
  ~WindowCloser() {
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

void bindWindowControls(ICoreWebView2Controller* web_view, int standard_width, int standard_height) {
  HWND window = nullptr;
  ComPtr<ICoreWebView2> view;
  if (web_view == nullptr || FAILED(web_view->get_ParentWindow(&window)) || window == nullptr ||
      FAILED(web_view->get_CoreWebView2(&view)) || !view) {
    return;
  }
  struct BoundControls {
    BoundControls(HWND window, int width, int height) : host(window), controls(host, width, height) {}
    Win32WindowHost host;
    WindowControls controls;
  };
  // Owned by the message handler, which the web view keeps while it lives.
  auto bound = std::make_shared<BoundControls>(window, standard_width, standard_height);
  ComPtr<ICoreWebView2WebMessageReceivedEventHandler> on_message;
  on_message.Attach(
      WebMessageReceived::Make([bound](ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
        LPWSTR text = nullptr;
        if (sender == nullptr || args == nullptr || FAILED(args->TryGetWebMessageAsString(&text)) ||
            text == nullptr) {
          return S_OK;
        }
        const std::string message = sys::UTF8FromWide(text);
        CoTaskMemFree(text);
        const std::string reply = AnswerWindowMessage(bound->controls, message);
        if (!reply.empty()) sender->PostWebMessageAsString(sys::WideFromUTF8(reply).c_str());
        return S_OK;
      }));
  EventRegistrationToken token{};
  view->add_WebMessageReceived(on_message.Get(), &token);
  ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> on_added;
  on_added.Attach(ScriptAdded::Make([](HRESULT, LPCWSTR) { return S_OK; }));
  view->AddScriptToExecuteOnDocumentCreated(sys::WideFromUTF8(kWindowBridgeScript).c_str(), on_added.Get());
}

bool runWebViewWindow(const std::string& page_url, const std::string& data_folder, const std::string& icon_path) {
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
  HWND window = createWindow(&state);
  if (window == nullptr) return false;
  WindowCloser closer(window, state);
  state.controller = createController(*runtime, window, sys::WideFromUTF8(data_folder));
  ComPtr<ICoreWebView2> view;
  if (!state.controller || FAILED(state.controller->get_CoreWebView2(&view)) || !view) return false;

  configureWebView(view.Get());
  RECT bounds{};
  GetClientRect(window, &bounds);
  state.controller->put_Bounds(bounds);
  state.controller->put_IsVisible(TRUE);
  ShowWindow(window, SW_SHOWNORMAL);

  SetWindowPos(window, nullptr, 0, 0, kStandardWindowWidth, kStandardWindowHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  applyWindowIcon(window, icon_path);
  bindWindowControls(state.controller.Get(), kStandardWindowWidth, kStandardWindowHeight);
  view->Navigate(sys::WideFromUTF8(page_url).c_str());
  runMessageLoop();
  return true;
}

}  // namespace vel::app
