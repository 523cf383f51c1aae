// The Windows side of the system layer, run under Wine: UTF-8 names reach
// the file system as UTF-16, the UTF-16 environment is read back as UTF-8,
// the socket layer and the idle watcher behave as on Linux, and the bounded
// child (this program started again) answers like the forked one.
#include <winsock2.h>
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/platform.h"
#include "platform/process.h"
#include "server/idle_connections.h"
#include "server/socket_io.h"
#include "support/bounded_child.h"
#include "support/environment.h"
#include "system/wide_text.h"

namespace vel {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Task objects at namespace scope are built before main, in the parent and in the restarted child
// alike, so the names are in place when main calls ServeAsBoundedChild.
const support::ChildTask echoTask("test-echo",
                                  [](std::string_view in) { return Result<std::string>("echo: " + std::string(in)); });
const support::ChildTask errorTask("test-error", [](std::string_view) { return Result<std::string>(Error{"nothing"}); });
// This task gives no answer, so only the WallClock limit can end it. With no return statement to
// deduce from, the lambda has to spell out its result type.
const support::ChildTask loopTask("test-loop", [](std::string_view) -> Result<std::string> {
  // The volatile counter gives the loop a side effect; without one the compiler may assume that it
  // ends and drop it.
  for (volatile unsigned spin = 0;; spin = spin + 1u) {
  }
});
// The 5000 bytes exceed the 1000 that the bounded child test allows as OutputBytes.
const support::ChildTask chattyTask("test-chatty",
                                    [](std::string_view) { return Result<std::string>(std::string(5000, 'x')); });
// _Exit ends the process at once, without destructors or exit handlers, so no Result comes back
// and the parent has only status 3 to report.
const support::ChildTask exitTask("test-exit", [](std::string_view) -> Result<std::string> { std::_Exit(3); });

// A folder of its own under the temporary folder, removed afterwards.
class TempFolder {
 public:
  // Only the name is composed here; the test creates the folder. GetTempPathW ends its path with a
  // backslash, so the name is appended directly. The process id keeps simultaneous runs apart, but
  // two objects in one process would share a folder.
  TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    path_ = sys::UTF8FromWide(base) + "vel-system-test-" + std::to_string(GetCurrentProcessId());
  }
  // The error_code overload keeps a failed removal, such as of a file still open, from throwing
  // out of the destructor.
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(support::PathFromUTF8(path_), ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Binary mode keeps line ends as stored, so a "\n" written as "\r\n" would show up in the
// comparison. A file that cannot be opened reads as empty.
std::string readBack(const std::string& path) {
  std::ifstream in(support::PathFromUTF8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(WindowsPaths, NamesInAnyScriptArriveAsWritten) {
  TempFolder temp;
  // Cyrillic and Vovizazn Mkhedruli: no ANSI code page spells both.
  const std::string folder = platform::JoinPath(temp.path(), "Выписки ქვითრები");
  // Nothing of this path exists yet, not even the temporary folder, so one CreateFolders call has
  // to make four levels.
  const std::string nested = platform::JoinPath(folder, "2026\\12");
  ASSERT_TRUE(platform::CreateFolders(nested).ok());
  const std::string file = platform::JoinPath(nested, "Платёж ინვოისი №7.xml");
  ASSERT_TRUE(platform::WriteWholeFile(file, "first").ok());
  ASSERT_TRUE(platform::WriteWholeFile(file, "second\n").ok());  // replaced whole, bytes as given

  const std::wstring wide = L"\\Выписки ქვითრები\\2026\\12\\Платёж ინვოისი №7.xml";
  // Asking Windows directly with a wide name catches a wrong conversion that writing and reading
  // back through the same UTF-8 helper would hide.
  EXPECT_NE(GetFileAttributesW((sys::WideFromUTF8(temp.path()) + wide).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(readBack(file), "second\n");
  // Nothing is left beside it: the temporary file was renamed into place.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(support::PathFromUTF8(nested))) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);

  Status onFolder = platform::WriteWholeFile(nested, "x");
  EXPECT_FALSE(onFolder.ok());
  EXPECT_THAT(onFolder.message(), StartsWith("open " + nested + ": "));
  // A file stands where a parent folder would be needed, so creation has to fail.
  EXPECT_FALSE(platform::CreateFolders(platform::JoinPath(file, "below-a-file")).ok());
}

TEST(WindowsPaths, JoinsWithBackslash) {
  EXPECT_EQ(platform::JoinPath("C:\\Users\\Ана", "Downloads"), "C:\\Users\\Ана\\Downloads");
  EXPECT_EQ(platform::JoinPath("C:\\", "x"), "C:\\x");
  // Either kind of slash at the end counts as a separator, and none is added after it. An empty
  // folder, as in the next case, adds none either, since a leading one would point at the drive's
  // root.
  EXPECT_EQ(platform::JoinPath("C:/data/", "x"), "C:/data/x");
  EXPECT_EQ(platform::JoinPath("", "VEL-TIRA"), "VEL-TIRA");
}

TEST(WindowsEnvironment, ReadsTheWideEnvironmentAsUTF8) {
  SetEnvironmentVariableW(L"VEL_TEST_NAME", L"შპს თბილისი — ООО «Тбилиси»");
  EXPECT_EQ(support::EnvironmentText("VEL_TEST_NAME"), "შპს თბილისი — ООО «Тбилиси»");
  // Set but empty and not set at all are different answers: an empty string here, nullopt once the
  // null pointer below removes the variable.
  SetEnvironmentVariableW(L"VEL_TEST_NAME", L"");
  EXPECT_EQ(support::EnvironmentValue("VEL_TEST_NAME"), std::optional<std::string>(""));
  SetEnvironmentVariableW(L"VEL_TEST_NAME", nullptr);
  EXPECT_EQ(support::EnvironmentValue("VEL_TEST_NAME"), std::nullopt);

  SetEnvironmentVariableW(L"USERPROFILE", L"C:\\Users\\Ნინო");
  EXPECT_EQ(platform::DownloadsDir(), "C:\\Users\\Ნინო\\Downloads");
}

// A loopback listener, one connection to it, and the accepted end.
struct LoopbackPair {
  SOCKET listener = INVALID_SOCKET, client = INVALID_SOCKET, server = INVALID_SOCKET;
  int port = 0;
  // Port 0 lets the system choose a free port; getsockname writes it back into the address, which
  // connect then reuses. One thread can connect before it accepts because the listen queue
  // completes the connection.
  LoopbackPair() {
    app::sockets::StartSockets();
    listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    app::sockets::ClaimListeningAddress(static_cast<int>(listener));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof a;
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    listen(listener, 4);
    port = ntohs(a.sin_port);
    client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a);
    server = accept(listener, nullptr, nullptr);
    app::sockets::PrepareConnection(static_cast<int>(server));
  }
  ~LoopbackPair() {
    closesocket(client);
    closesocket(server);
    closesocket(listener);
  }
  // SOCKET is as wide as a pointer while the socket layer takes int, hence the cast. The pair
  // still owns the socket and closes it.
  int fd() const { return static_cast<int>(server); }
};

TEST(WindowsSockets, BehaveAsTheConnectionLayerExpects) {
  LoopbackPair pair;
  EXPECT_THAT(app::sockets::TryListening(pair.port), StartsWith("bind: "));  // the port is held
  char buf[16];
  EXPECT_EQ(app::sockets::ReceiveNow(pair.fd(), buf, sizeof buf), app::sockets::kWouldBlock);
  EXPECT_FALSE(app::sockets::WaitReady(pair.fd(), app::sockets::Readiness::kReadable, std::chrono::milliseconds(20)));
  send(pair.client, "GET", 3, 0);
  EXPECT_TRUE(app::sockets::WaitReady(pair.fd(), app::sockets::Readiness::kReadable, std::chrono::seconds(2)));
  EXPECT_FALSE(app::sockets::PeerHasClosed(pair.fd()));  // bytes wait, the peer is there
  // All three bytes are still there, which also shows that PeerHasClosed did not consume them.
  EXPECT_EQ(app::sockets::ReceiveNow(pair.fd(), buf, sizeof buf), 3);
  std::string ip;
  int port = 0;
  ASSERT_TRUE(app::sockets::PeerAddress(pair.fd(), ip, port));
  EXPECT_EQ(ip, "127.0.0.1");
  // Closing only the sending side signals the end of the stream: the socket turns readable and a
  // receive gives 0, unlike kWouldBlock for a quiet peer.
  shutdown(pair.client, SD_SEND);
  EXPECT_TRUE(app::sockets::WaitReady(pair.fd(), app::sockets::Readiness::kReadable, std::chrono::seconds(2)));
  EXPECT_TRUE(app::sockets::PeerHasClosed(pair.fd()));
  EXPECT_EQ(app::sockets::ReceiveNow(pair.fd(), buf, sizeof buf), 0);
}

TEST(WindowsIdleConnections, WakesOnBytesTimesOutAndEvicts) {
  // Callbacks run directly on the thread that hands them over, so the result of EvictOldest and
  // Stop can be checked without waiting.
  app::IdleConnections idle([](std::function<void()> run) { run(); });
  LoopbackPair pair;
  std::atomic<int> woke{-1};
  // The value is 1 for readable, 0 for a time-out, eviction or stop, and -1 while nothing has
  // called. It is atomic because the watcher may call from its own thread.
  auto wake = [&](bool readable) { woke = readable ? 1 : 0; };
  // Polls 200 times at 10 ms, about two seconds, and returns -1 if no call came.
  auto waitWoken = [&] {
    for (int i = 0; i < 200 && woke < 0; ++i) Sleep(10);
    return woke.load();
  };

  idle.Park(pair.fd(), std::chrono::seconds(10), wake);
  Sleep(50);  // parked while the watcher already waits
  send(pair.client, "x", 1, 0);
  EXPECT_EQ(waitWoken(), 1);

  woke = -1;
  idle.Park(pair.fd(), std::chrono::milliseconds(100), wake);  // the byte is still unread: ready at once
  EXPECT_EQ(waitWoken(), 1);
  char buf[4];
  // Takes the waiting byte away, so that the next parking can end only by its time-out.
  recv(pair.server, buf, sizeof buf, 0);

  woke = -1;
  idle.Park(pair.fd(), std::chrono::milliseconds(100), wake);
  EXPECT_EQ(waitWoken(), 0);  // the time-out, at the next sweep

  woke = -1;
  idle.Park(pair.fd(), std::chrono::seconds(10), wake);
  EXPECT_TRUE(idle.EvictOldest());
  EXPECT_EQ(woke, 0);
  // The eviction above took the only parked connection, so none is left.
  EXPECT_FALSE(idle.EvictOldest());

  woke = -1;
  idle.Park(pair.fd(), std::chrono::seconds(10), wake);
  // Stop has to release what is still parked. It also comes before woke goes out of scope, which
  // happens before idle is destroyed.
  idle.Stop();
  EXPECT_EQ(woke, 0);
}

TEST(WindowsBoundedChild, AnswersWhateverTheWorkDoes) {
  support::ChildLimits limits;
  limits.WallClock = std::chrono::milliseconds(3000);
  limits.OutputBytes = 1000;
  struct Case {
    const char* task;
    const char* want;
  };
  const Case cases[] = {
      {"test-echo", "echo: ввод ა"},
      {"test-error", "error: nothing"},
      {"test-loop", "error: timed out"},
      {"test-chatty", "error: output over the limit"},
      {"test-exit", "error: child exited with status 3"},
      {"no-such-task", "error: unknown child task no-such-task"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    Result<std::string> r = support::RunInBoundedChild(c.task, "ввод ა", limits);
    // Success and failure are flattened into one string, so a single comparison covers both and a
    // mismatch prints the actual message.
    EXPECT_EQ(r.ok() ? *r : "error: " + r.message(), c.want);
  }
}

}  // namespace
}  // namespace vel

// The bounded child is this program started again: it must reach the task
// before the tests run.
int main(int argc, char** argv) {
  // A code comes back only in a process started as a child, which then exits with it. Falling
  // through there would run the tests again, and they would start further children.
  if (auto code = vel::support::ServeAsBoundedChild(vel::platform::CommandLineArguments(argc, argv))) return *code;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
