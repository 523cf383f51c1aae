#include "window/webview2_runtime.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include <wrl/client.h>

#include "window/com_object.h"

namespace vel::app {

namespace {

using webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;
using webview2::ICoreWebView2EnvironmentOptions;

constexpr const wchar_t* kRuntimeClientKey =
    L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr const wchar_t* kRuntimeClientStateKey =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr const wchar_t* kRuntimeLibrary = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
constexpr const wchar_t* kInstallFolder = L"\\Microsoft\\EdgeWebView\\Application\\";
constexpr const wchar_t* kLoaderLibrary = L"WebView2Loader.dll";

// The runtime that the interfaces the window calls first shipped in; the
// runtime compares it with its own version.
constexpr const wchar_t* kOldestCompatibleVersion = L"86.0.616.0";

using LoaderCreate = HRESULT(STDMETHODCALLTYPE*)(PCWSTR browser_folder, PCWSTR data_folder,
                                                 ICoreWebView2EnvironmentOptions* options,
                                                 ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
// The first argument is always true as the loader passes it; the second
// names an installed (0) rather than a fixed-version runtime.
using RuntimeCreate = HRESULT(STDMETHODCALLTYPE*)(BOOL, int runtime_type, PCWSTR data_folder,
                                                  ICoreWebView2EnvironmentOptions* options,
                                                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
constexpr int kInstalledRuntime = 0;

// A text value of a key in the 32-bit registry view (where the runtime's
// installer writes per machine); "" when it is missing or not text.
std::wstring registryText(HKEY root, const wchar_t* key, const wchar_t* name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &handle) != ERROR_SUCCESS) return L"";
  std::wstring value;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(handle, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
      size >= sizeof(wchar_t)) {
    value.resize(size / sizeof(wchar_t));
    if (RegQueryValueExW(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
        ERROR_SUCCESS) {
      value.clear();
    }
    value.resize(wcsnlen(value.c_str(), value.size()));
  }
  RegCloseKey(handle);
  return value;
}

std::wstring environmentText(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return L"";
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

bool fileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring executableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"" : path.substr(0, slash);
}

// A registered version counts unless it is empty or all zeros, which the
// installer leaves behind when the runtime has been removed.
bool isInstalledVersion(const std::wstring& version) { return !version.empty() && version != L"0.0.0.0"; }

// The runtime registered under one root: its version folder as the
// installer records it, else the standard install folders of that root.
std::optional<WebView2Runtime> registeredRuntime(HKEY root, const std::vector<std::wstring>& install_roots) {
  const std::wstring version = registryText(root, kRuntimeClientKey, L"pv");
  if (!isInstalledVersion(version)) return std::nullopt;
  std::vector<std::wstring> folders;
  const std::wstring recorded = registryText(root, kRuntimeClientStateKey, L"EBWebView");
  if (!recorded.empty()) folders.push_back(recorded);
  for (const std::wstring& install_root : install_roots) {
    if (!install_root.empty()) folders.push_back(install_root + kInstallFolder + version);
  }
  for (const std::wstring& folder : folders) {
    const std::wstring library = folder + kRuntimeLibrary;
    if (fileExists(library)) return WebView2Runtime{library, false, version};
  }
  return std::nullopt;
}

// The environment options the runtime reads at creation: nothing beyond its
// defaults except the compatible version, which it insists on.
class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions> {
 public:
  explicit EnvironmentOptions(std::wstring target_version) : target_version_(std::move(target_version)) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override { return copy(arguments_, value); }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override { return keep(value, arguments_); }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return copy(language_, value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override { return keep(value, language_); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return copy(target_version_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    return keep(value, target_version_);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (allow == nullptr) return E_POINTER;
    *allow = single_sign_on_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    single_sign_on_ = allow;
    return S_OK;
  }

 private:
  // Strings handed out are the caller's, freed with CoTaskMemFree.
  static HRESULT copy(const std::wstring& text, LPWSTR* value) {
    if (value == nullptr) return E_POINTER;
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (*value == nullptr) return E_OUTOFMEMORY;
    std::memcpy(*value, text.c_str(), bytes);
    return S_OK;
  }
  static HRESULT keep(LPCWSTR value, std::wstring& into) {
    into = value != nullptr ? value : L"";
    return S_OK;
  }

  std::wstring arguments_;
  std::wstring language_;
  std::wstring target_version_;
  BOOL single_sign_on_ = FALSE;
};

}  // namespace

std::optional<WebView2Runtime> FindWebView2Runtime() {
  const std::wstring folder = executableFolder();
  if (!folder.empty() && fileExists(folder + L"\\" + kLoaderLibrary)) {
    return WebView2Runtime{folder + L"\\" + kLoaderLibrary, true, L""};
  }
  if (auto machine = registeredRuntime(
          HKEY_LOCAL_MACHINE, {environmentText(L"ProgramFiles(x86)"), environmentText(L"ProgramFiles")})) {
    return machine;
  }
  return registeredRuntime(HKEY_CURRENT_USER, {environmentText(L"LOCALAPPDATA")});
}

HRESULT CreateWebView2Environment(const WebView2Runtime& runtime, const std::wstring& data_folder,
                                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  // Stays loaded for the life of the process: the environment lives in it.
  HMODULE library = LoadLibraryExW(runtime.library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr) return HRESULT_FROM_WIN32(GetLastError());
  Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> options;
  options.Attach(new EnvironmentOptions(runtime.version.empty() ? kOldestCompatibleVersion : runtime.version));
  const PCWSTR folder = data_folder.empty() ? nullptr : data_folder.c_str();
  if (runtime.loader) {
    auto create = reinterpret_cast<LoaderCreate>(
        reinterpret_cast<void*>(GetProcAddress(library, "CreateCoreWebView2EnvironmentWithOptions")));
    if (create == nullptr) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return create(nullptr, folder, options.Get(), handler);
  }
  auto create = reinterpret_cast<RuntimeCreate>(
      reinterpret_cast<void*>(GetProcAddress(library, "CreateWebViewEnvironmentWithOptionsInternal")));
  if (create == nullptr) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  return create(TRUE, kInstalledRuntime, folder, options.Get(), handler);
}

}  // namespace vel::app
