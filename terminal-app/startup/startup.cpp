#include "startup/startup.h"

#include <curl/curl.h>
#include <httplib.h>

#include <cstdio>
#include <iostream>
#include <thread>

#include "cli/flags.h"
#include "domain/bank_registry.h"
#include "m2m/bic_directory.h"
#include "platform/platform.h"
#include "server/router.h"
#include "server/socket_io.h"
#include "server/warm_up.h"
#include "startup/setting_warnings.h"
#include "support/timestamp.h"
#include "verification/verification_suite.h"
#include "window/native_window.h"

namespace vel::app {

namespace {

constexpr const char* kProgram = "vel-terminal";

size_t discardBody(char*, size_t size, size_t n, void*) { return size * n; }

// Builds the tables that the handlers read, before the first request. The
// catalog and the BIC look-up index stay lazy.
void warmFixedTables() {
  (void)domain::VovizaznBankRegistry();
  (void)m2m::BICDirectory();
}

// A port refused at start-up is tried again for this long.
constexpr std::chrono::seconds kPortRetrySpan{5};

CURL* probeHandle(const std::string& url) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return nullptr;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 350L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
  return curl;
}

[[noreturn]] void endProcess(int code) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

std::string listenAddress(int port) { return "127.0.0.1:" + std::to_string(port); }

std::string baseURL(int port) { return "http://" + listenAddress(port); }

std::string pageURL(int port) {
  return baseURL(port) + "/client-ge?v=" + support::FormatCompactDateTime(support::Timestamp::NowLocal());
}

std::string listenError(int port) {
  if (port < 0 || port > 65535) return "listen tcp: address " + std::to_string(port) + ": invalid port";
  const std::string err = sockets::TryListening(port);
  return err.empty() ? err : "listen tcp " + listenAddress(port) + ": " + err;
}

std::string awaitFreePort(int port, std::chrono::nanoseconds span, const std::string& readiness_url) {
  std::string err = listenError(port);
  if (err.empty() || port < 0 || port > 65535) return err;
  const auto deadline = std::chrono::steady_clock::now() + span;
  CURL* curl = probeHandle(readiness_url);
  while (!err.empty() && std::chrono::steady_clock::now() < deadline) {
    if (curl != nullptr && curl_easy_perform(curl) == CURLE_OK) break;  // another copy serves the page
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    err = listenError(port);
  }
  if (curl != nullptr) curl_easy_cleanup(curl);
  return err;
}

void waitServerReady(const std::string& url, std::chrono::nanoseconds span) {
  const auto deadline = std::chrono::steady_clock::now() + span;
  CURL* curl = probeHandle(url);
  if (curl == nullptr) return;
  while (std::chrono::steady_clock::now() < deadline) {
    if (curl_easy_perform(curl) == CURLE_OK) break;  // any HTTP status counts
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
  curl_easy_cleanup(curl);
}

void launchBrowser(const std::string& url) { platform::OpenURL(url); }

int RunTerminal(const std::vector<std::string>& args) {
  int64_t port = 8085;
  bool demo = false;
  bool headless = false;
  bool browser = false;
  cli::FlagSet flags(kProgram);
  flags.Int("port", &port, 8085, "HTTP port for Vovizazn Client Terminal");
  flags.Bool("demo", &demo, false, "Run full Vovizazn Core & TBC Live Sandbox verification suite and exit");
  flags.Bool("headless", &headless, false, "Run HTTP server only without opening a native window");
  flags.Bool("browser", &browser, false, "Open in default web browser instead of native WebView2 window");

  if (auto exit_code = flags.ParseCommandLine(args, std::cerr)) return *exit_code;

  // The suite replaces the terminal: no port is opened.
  if (demo) {
    runFullVerificationSuite();
    return 0;
  }

  const int p = static_cast<int>(port);
  const std::string page = pageURL(p);
  auto server = NewRouter();
  warmFixedTables();
  warnMissingSettings(std::cerr);
  // The first payment's key and tables are readied while serving starts.
  // A start that fails waits for it: the process's shared services must not
  // be torn down under it on the way out.
  struct JoinedOnReturn {
    std::thread thread;
    ~JoinedOnReturn() {
      if (thread.joinable()) thread.join();
    }
  } warm_up{WarmUpInBackground()};

  if (headless) {
    std::cout << "VEL-TIRA Vovizaz headless server listening on " << baseURL(p) << "\n" << std::flush;
    std::string err = listenError(p);
    if (err.empty() && !(server->bind_to_port("127.0.0.1", p) && server->listen_after_bind())) {
      err = "listen tcp " + listenAddress(p) + ": serving failed";
    }
    if (err.empty()) err = "server closed";
    std::cerr << "Server stopped: " << err << "\n";
    return 1;
  }

  const std::string readiness = baseURL(p) + "/api/ge/banks";
  std::string listen_error = awaitFreePort(p, kPortRetrySpan, readiness);
  const bool listening = listen_error.empty() && server->bind_to_port("127.0.0.1", p);
  if (!listening && listen_error.empty()) listen_error = "listen tcp " + listenAddress(p) + ": bind failed";
  if (listening) {
    std::thread([&server] { server->listen_after_bind(); }).detach();
  }
  // Whoever closed the browser tab or lost the window finds the terminal
  // again by this line (the page is opened on this address even when another
  // instance holds the port).
  std::cout << "VEL-TIRA Vovizaz client terminal at " << page << "\n" << std::flush;
  waitServerReady(readiness, std::chrono::seconds(3));

  if (browser) {
    launchBrowser(page);
    if (!listening) return 0;
    while (true) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  launchNativeWindow(page, PageServer{listening, listening ? std::string() : listen_error});
  endProcess(0);
}

}  // namespace vel::app
