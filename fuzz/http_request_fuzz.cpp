// Feeds whole HTTP requests (request line, headers, body; several when they
// are pipelined) to the terminal's server as a client on a connected socket
// would, so that the library's parsing, the connection layer, the router and
// every route's handler see them in process. Aborts when an answer is not an
// HTTP response or a JSON answer does not parse.
//
// The target runs in a network namespace of its own: routes that call a
// peer (bank, officer-side service) reach nothing, wherever the request
// points them. Files saved by the save-file route land in a temporary
// Downloads folder that is emptied after every input.
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "server/connection_server.h"
#include "server/router.h"
#include "support/json.h"
#include "support/settings.h"

namespace {

std::filesystem::path home;

void abortWith(const char* what, const std::string& answer) {
  std::fprintf(stderr, "%s\n%.600s\n", what, answer.c_str());
  std::abort();
}

// The first answer on the connection, when there is one, is an HTTP
// response, and a complete JSON body parses. The answer to HEAD names the
// length of the body it leaves out; what follows it is the next answer.
void checkFirstAnswer(const std::string& out, bool head_request) {
  if (out.empty()) return;
  if (out.rfind("HTTP/1.1 ", 0) != 0) abortWith("not an HTTP response", out);
  const size_t head_end = out.find("\r\n\r\n");
  if (head_end == std::string::npos) abortWith("unterminated response head", out);
  const std::string head = out.substr(0, head_end);
  const size_t length_at = head.find("\r\nContent-Length: ");
  if (head_request) return;
  if (head.find("\r\nContent-Type: application/json") == std::string::npos || length_at == std::string::npos) return;
  const size_t length = std::strtoul(head.c_str() + length_at + 18, nullptr, 10);
  if (out.size() - head_end - 4 < length) return;  // a HEAD answer, or cut by a later failure
  if (!vel::json::Parse(out.substr(head_end + 4, length)).ok()) abortWith("JSON answer does not parse", out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
    std::fprintf(stderr, "fuzz-http_request: cannot enter a network namespace of its own; not running\n");
    std::exit(1);
  }
  home = std::filesystem::temp_directory_path() / ("vel-fuzz-http-" + std::to_string(getpid()));
  std::filesystem::create_directories(home / "Downloads");
  setenv("HOME", home.c_str(), 1);
  setenv("USERPROFILE", home.c_str(), 1);
  std::atexit([] { std::filesystem::remove_all(home); });
  vel::support::Settings s;
  s.Set(vel::support::setting::kBankDBINamespace, "http://dbi.fuzz.invalid/orders");
  s.Set(vel::support::setting::kBankSandboxBaseURL, "http://127.0.0.1:9");
  vel::support::InstallSettings(std::move(s));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static vel::app::ConnectionServer* const server = vel::app::NewRouter().release();

  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 0;
  std::string out;
  // The client: says everything, closes its sending side, reads to the end.
  std::thread client([&] {
    const char* data = reinterpret_cast<const char*>(bytes);
    size_t sent = 0;
    while (sent < size) {
      ssize_t n = send(ends[0], data + sent, size - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    shutdown(ends[0], SHUT_WR);
    char buf[65536];
    ssize_t n;
    while ((n = recv(ends[0], buf, sizeof buf, 0)) > 0) out.append(buf, static_cast<size_t>(n));
  });
  server->ServeConnectedSocket(ends[1]);
  client.join();
  close(ends[0]);
  checkFirstAnswer(out, size >= 5 && std::memcmp(bytes, "HEAD ", 5) == 0);
  for (const auto& entry : std::filesystem::directory_iterator(home / "Downloads")) {
    std::filesystem::remove_all(entry.path());
  }
  return 0;
}
