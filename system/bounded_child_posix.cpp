#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/bounded_child.h"

namespace vel::support {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

void setLimit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  (void)setrlimit(resource, &limit);
}

void writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// The address space the process has mapped now, from /proc/self/statm (its
// first field, in pages); 0 when it cannot be read. Plain system calls only:
// this runs in a child forked from a threaded process.
size_t mappedBytes() {
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[64] = {};
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  size_t pages = 0;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pages = pages * 10 + static_cast<size_t>(text[i] - '0');
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

[[noreturn]] void runChild(int fd, ChildWork work, std::string_view input, const ChildLimits& limits) {
  setLimit(RLIMIT_CORE, 0);
  setLimit(RLIMIT_CPU, static_cast<rlim_t>(limits.CPUSeconds));
  // The child starts with the parent's whole address space (a server's thread
  // stacks and allocator arenas run to gigabytes of reservations), so the
  // work's allowance is counted on top of what is mapped already.
  if (!kSanitized) setLimit(RLIMIT_AS, static_cast<rlim_t>(mappedBytes() + limits.AddressSpaceBytes));
  const std::string answer = EncodeChildAnswer(RunChildWork(work, input));
  writeAll(fd, answer.data(), answer.size());
  _exit(0);
}

// Reads until end of file, the deadline or one byte past the cap; false
// when the child has to be stopped.
bool readAnswer(int fd, std::chrono::steady_clock::time_point deadline, size_t cap, std::string& out,
                std::string& why) {
  char chunk[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      why = "timed out";
      return false;
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;  // the deadline check above ends it
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    out.append(chunk, static_cast<size_t>(n));
    if (out.size() > cap) {
      why = "output over the limit";
      return false;
    }
  }
}

}  // namespace

// The task runs in a fork of the calling thread: its input is already there.
Result<std::string> RunInBoundedChild(const char* task, std::string_view input, const ChildLimits& limits) {
  const ChildWork work = FindChildTask(task);
  if (work == nullptr) return Error{std::string("unknown child task ") + task};
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return Error{std::string("start child: ") + std::strerror(errno)};
  const auto deadline = std::chrono::steady_clock::now() + limits.WallClock;
  const pid_t pid = fork();
  if (pid < 0) {
    const int err = errno;
    close(fds[0]);
    close(fds[1]);
    return Error{std::string("start child: ") + std::strerror(err)};
  }
  if (pid == 0) {
    close(fds[0]);
    runChild(fds[1], work, input, limits);
  }
  close(fds[1]);

  std::string answer;
  std::string why;
  const bool finished = readAnswer(fds[0], deadline, limits.OutputBytes + 1, answer, why);
  close(fds[0]);
  if (!finished) kill(pid, SIGKILL);
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);

  if (!finished) return Error{why};
  if (waited == pid && WIFSIGNALED(status)) return Error{"child ended by signal " + std::to_string(WTERMSIG(status))};
  if (waited == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return Error{"child exited with status " + std::to_string(WEXITSTATUS(status))};
  }
  return DecodeChildAnswer(answer);
}

// A forked child never comes back through the entry point.
std::optional<int> ServeAsBoundedChild(const std::vector<std::string>&) { return std::nullopt; }

}  // namespace vel::support
