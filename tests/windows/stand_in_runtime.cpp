// A stand-in for the installed WebView2 runtime's library, for machines
// without the runtime (Wine): it records how the terminal called it in the
// file named by VEL_STAND_IN_RECORD, then fails the environment's creation
// from the caller's message loop, as a runtime that cannot start does.
#include <windows.h>

#include <cstdio>
#include <string>

#include "window/webview2_interfaces.h"

namespace {

using vel::webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;
using vel::webview2::ICoreWebView2EnvironmentOptions;

ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* waiting = nullptr;

void CALLBACK failCreation(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (waiting == nullptr) return;
  waiting->Invoke(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), nullptr);
  waiting->Release();
  waiting = nullptr;
}

std::string utf8(const wchar_t* text) {
  if (text == nullptr) return "(null)";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    BOOL first, int runtime_type, PCWSTR data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  LPWSTR target = nullptr;
  if (options != nullptr) options->get_TargetCompatibleBrowserVersion(&target);
  wchar_t record[MAX_PATH] = L"";
  if (GetEnvironmentVariableW(L"VEL_STAND_IN_RECORD", record, MAX_PATH) > 0) {
    if (FILE* out = _wfopen(record, L"w")) {
      std::fprintf(out, "first=%d type=%d folder=%s target=%s\n", first, runtime_type, utf8(data_folder).c_str(),
                   utf8(target).c_str());
      std::fclose(out);
    }
  }
  CoTaskMemFree(target);
  handler->AddRef();
  waiting = handler;
  SetTimer(nullptr, 0, 10, failCreation);
  return S_OK;
}
