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
constexpr const wchar_t* kPolicyKey = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";

// The runtime that the interfaces the window calls first shipped in; the
// runtime compares it with its own version.
constexpr const wchar_t* kOldestCompatibleVersion = L"86.0.616.0";

using LoaderCreate = HRESULT(STDMETHODCALLTYPE*)(PCWSTR browser_folder, PCWSTR data_folder,
                                                 ICoreWebView2EnvironmentOptions* options,
                                                 ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
// The first argument is always true as the loader passes it; the second
// names an installed (0) or a fixed-version (1) runtime.
using RuntimeCreate = HRESULT(STDMETHODCALLTYPE*)(BOOL, int runtime_type, PCWSTR data_folder,
                                                  ICoreWebView2EnvironmentOptions* options,
                                                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
constexpr int kInstalledRuntime = 0;
constexpr int kFixedVersionRuntime = 1;

// A text value of a key, by default in the 32-bit registry view (where the
// runtime's installer writes per machine); "" when it is missing or not
// text.
std::wstring registryText(HKEY root, const std::wstring& key, const wchar_t* name, REGSAM view = KEY_WOW64_32KEY) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &handle) != ERROR_SUCCESS) return L"";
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

std::wstring executablePath();

std::wstring executableFolder() {
  const std::wstring path = executablePath();
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"" : path.substr(0, slash);
}

std::wstring executablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    if (length < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

// What the administrator's policy (per machine, then per user) or else the
// environment variable names for this program: a folder; "" when neither
// does. A relative folder is taken from the program's folder.
std::wstring namedFolder(const wchar_t* policy, const wchar_t* variable) {
  const std::wstring program = executablePath();
  const std::wstring file = program.substr(program.find_last_of(L"\\/") + 1);
  std::wstring folder;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    for (const wchar_t* name : {file.c_str(), L"*"}) {
      if (folder.empty()) folder = registryText(root, std::wstring(kPolicyKey) + policy, name, 0);
    }
  }
  if (folder.empty()) folder = environmentText(variable);
  if (folder.empty()) return folder;
  const bool absolute = folder.size() > 1 && (folder[1] == L':' || (folder[0] == L'\\' && folder[1] == L'\\'));
  return absolute ? folder : executableFolder() + L"\\" + folder;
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
    if (fileExists(library)) return WebView2Runtime{library, false, version, false, L""};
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
    return WebView2Runtime{folder + L"\\" + kLoaderLibrary, true, L"", false, L""};
  }
  std::optional<WebView2Runtime> runtime;
  if (const std::wstring named = namedFolder(L"BrowserExecutableFolder", L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
      !named.empty()) {
    // The named folder replaces the installed runtime, as it does for the
    // loader: one that lacks the library means no web view.
    if (fileExists(named + kRuntimeLibrary)) runtime = WebView2Runtime{named + kRuntimeLibrary, false, L"", true, L""};
  } else {
    runtime = registeredRuntime(HKEY_CURRENT_USER, {environmentText(L"LOCALAPPDATA")});
    if (!runtime) {
      runtime = registeredRuntime(HKEY_LOCAL_MACHINE,
                                  {environmentText(L"ProgramFiles(x86)"), environmentText(L"ProgramFiles")});
    }
  }
  if (runtime) runtime->data_folder = namedFolder(L"UserDataFolder", L"WEBVIEW2_USER_DATA_FOLDER");
  return runtime;
}

HRESULT CreateWebView2Environment(const WebView2Runtime& runtime, const std::wstring& data_folder,
                                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  // Stays loaded for the life of the process: the environment lives in it.
  HMODULE library = LoadLibraryExW(runtime.library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr) return HRESULT_FROM_WIN32(GetLastError());
  Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> options;
  options.Attach(new EnvironmentOptions(runtime.version.empty() ? kOldestCompatibleVersion : runtime.version));
  const std::wstring& profile = runtime.data_folder.empty() ? data_folder : runtime.data_folder;
  const PCWSTR folder = profile.empty() ? nullptr : profile.c_str();
  if (runtime.loader) {
    auto create = reinterpret_cast<LoaderCreate>(
        reinterpret_cast<void*>(GetProcAddress(library, "CreateCoreWebView2EnvironmentWithOptions")));
    if (create == nullptr) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return create(nullptr, folder, options.Get(), handler);
  }
  auto create = reinterpret_cast<RuntimeCreate>(
      reinterpret_cast<void*>(GetProcAddress(library, "CreateWebViewEnvironmentWithOptionsInternal")));
  if (create == nullptr) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  return create(TRUE, runtime.fixed_version ? kFixedVersionRuntime : kInstalledRuntime, folder, options.Get(),
                handler);
}

}  // namespace vel::app
