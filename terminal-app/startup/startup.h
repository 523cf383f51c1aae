// Process entry: parses the command line, then runs in exactly one mode:
// verification (the -demo suite, then exit), headless (serve in the
// foreground), browser (serve in the background and open the default
// browser) or window (serve in the background and show the page in the
// native window).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vel::app {

// Runs the terminal with the arguments after the program name and returns
// the process exit code (0, 1 or 2).
int RunTerminal(const std::vector<std::string>& args);

// Readiness probe: GETs the URL (350 ms per attempt, 80 ms apart) until any
// HTTP answer arrives or the span has passed; never reports the outcome.
void waitServerReady(const std::string& url, std::chrono::nanoseconds span);

// Opens the URL with the user's default browser; failures are ignored.
void launchBrowser(const std::string& url);

// Addresses derived from the port.
std::string listenAddress(int port);
std::string baseURL(int port);
// Base URL + "/client-ge?v=" + the local date and time as 14 digits.
std::string pageURL(int port);

// Why listening on 127.0.0.1:port fails, in the style of the Go runtime's
// messages ("listen tcp 127.0.0.1:8085: bind: address already in use"), or
// "" when it would succeed.
std::string listenError(int port);

// Window and browser modes: a port that is refused is tried again every
// 250 ms for up to `span` (a terminal closed a moment ago may still hold it)
// unless something answers on readiness_url (another copy serves the page).
// Returns listenError's answer at the end: "" when the port can be taken.
std::string awaitFreePort(int port, std::chrono::nanoseconds span, const std::string& readiness_url);

}  // namespace vel::app
