#include "server/connection_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "server/worker_pool.h"

namespace vel::app {

namespace {

thread_local int current_socket = -1;
thread_local bool close_after_answer = false;

// Long live-bank and officer calls that may run at once beside the others.
constexpr size_t kLongLane = 4;
// Reads fill this much at a time; the library reads its request line and
// headers a byte at a time from it.
constexpr size_t kReadBuffer = 16 * 1024;
// Answers are gathered up to this size and sent in as few writes as possible.
constexpr size_t kWriteBuffer = 64 * 1024;
// A client that keeps its connection usually sends its next request within
// a fraction of a millisecond; while no other connection waits for a worker,
// the worker waits this long before parking the connection (a parked one
// costs two thread wake-ups to come back).
constexpr time_t kLingerMicros = 1000;

bool waitFor(int fd, short events, time_t sec, time_t usec) {
  const timespec span{sec + usec / 1000000, (usec % 1000000) * 1000};
  pollfd p{fd, events, 0};
  int n;
  do {
    n = ppoll(&p, 1, &span, nullptr);
  } while (n < 0 && errno == EINTR);
  return n > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

void addressOf(const sockaddr_storage& a, std::string& ip, int& port) {
  char buf[INET6_ADDRSTRLEN] = {0};
  if (a.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(a);
    inet_ntop(AF_INET, &in.sin_addr, buf, sizeof buf);
    port = ntohs(in.sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(a);
    inet_ntop(AF_INET6, &in6.sin6_addr, buf, sizeof buf);
    port = ntohs(in6.sin6_port);
  }
  ip = buf;
}

// Answers go out uncompressed: over loopback, compressing (brotli at the
// library's default quality) costs far more than sending the bytes.
void dropAcceptEncoding(httplib::Request& req) { req.headers.erase("Accept-Encoding"); }

// Marks the calling thread as serving `fd` for the scope's duration.
class ServingScope {
 public:
  explicit ServingScope(int fd) { current_socket = fd; }
  ~ServingScope() { current_socket = -1; }
};

}  // namespace

// One accepted socket with its read and write buffers. The read buffer lives
// as long as the connection, so bytes of a pipelined next request survive
// while the connection is parked.
struct ConnectionServer::Connection final : public httplib::Stream {
  Connection(int socket, time_t read_sec, time_t read_usec, time_t write_sec, time_t write_usec)
      : fd(socket), read_sec_(read_sec), read_usec_(read_usec), write_sec_(write_sec), write_usec_(write_usec) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~Connection() override {
    Flush();
    shutdown(fd, SHUT_RDWR);
    close(fd);
  }

  bool Buffered() const { return in_pos_ < in_len_; }
  bool ReadableNow() const { return Buffered() || waitFor(fd, POLLIN, 0, 0); }

  bool Flush() {
    size_t sent = 0;
    while (sent < out_.size()) {
      ssize_t n = sendAll(out_.data() + sent, out_.size() - sent);
      if (n < 0) break;
      sent += static_cast<size_t>(n);
    }
    const bool ok = sent == out_.size();
    out_.clear();
    return ok;
  }

  bool is_readable() const override { return Buffered() || waitFor(fd, POLLIN, read_sec_, read_usec_); }
  bool is_writable() const override { return waitFor(fd, POLLOUT, write_sec_, write_usec_); }

  ssize_t read(char* ptr, size_t size) override {
    if (!out_.empty() && !Flush()) return -1;  // e.g. "100 Continue" before the body
    if (!Buffered()) {
      if (!waitFor(fd, POLLIN, read_sec_, read_usec_)) return -1;
      if (size >= kReadBuffer) return recvSome(ptr, size);
      in_.resize(kReadBuffer);
      ssize_t n = recvSome(in_.data(), in_.size());
      if (n <= 0) return n;
      in_pos_ = 0;
      in_len_ = static_cast<size_t>(n);
    }
    size_t n = std::min(size, in_len_ - in_pos_);
    std::memcpy(ptr, in_.data() + in_pos_, n);
    in_pos_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (out_.size() + size > kWriteBuffer) {
      if (!Flush()) return -1;
      if (size >= kWriteBuffer) return sendAll(ptr, size);
    }
    out_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) addressOf(a, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) addressOf(a, ip, port);
  }
  socket_t socket() const override { return fd; }

  const int fd;
  size_t served = 0;

 private:
  ssize_t recvSome(char* ptr, size_t size) {
    ssize_t n;
    do {
      n = recv(fd, ptr, size, 0);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  // Sends everything or fails; a reader slower than the write time-out fails.
  ssize_t sendAll(const char* ptr, size_t size) {
    size_t sent = 0;
    while (sent < size) {
      if (!waitFor(fd, POLLOUT, write_sec_, write_usec_)) return -1;
      ssize_t n = send(fd, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) return -1;
      sent += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(sent);
  }

  const time_t read_sec_, read_usec_, write_sec_, write_usec_;
  std::string in_;
  size_t in_pos_ = 0, in_len_ = 0;
  std::string out_;
};

ConnectionServer::ConnectionServer() {
  // The library's default on Linux is SO_REUSEPORT alone, which refuses the
  // port while the connections of a terminal that just closed wait out their
  // TIME_WAIT: a terminal closed and started again would fail for a minute.
  // SO_REUSEADDR waits for nothing but still refuses a port that another
  // process listens on.
  set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  new_task_queue = [this] {
    listening_ = true;
    return new WorkerPool(WorkerCountFor(std::thread::hardware_concurrency()), kLongLane);
  };
}

bool ConnectionServer::bind_to_port(const std::string& host, int port, int socket_flags) {
  if (!httplib::Server::bind_to_port(host, port, socket_flags)) return false;
  return ::listen(svr_sock_, kListenBacklog) == 0;
}

int ConnectionServer::bind_to_any_port(const std::string& host, int socket_flags) {
  const int port = httplib::Server::bind_to_any_port(host, socket_flags);
  if (port < 0 || ::listen(svr_sock_, kListenBacklog) != 0) return -1;
  return port;
}

bool ConnectionServer::process_and_close_socket(socket_t sock) {
  serve(std::make_shared<Connection>(sock, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_,
                                     write_timeout_usec_));
  return true;
}

void ConnectionServer::ServeConnectedSocket(int fd) { process_and_close_socket(fd); }

void ConnectionServer::serve(std::shared_ptr<Connection> conn) {
  for (;;) {
    if (stopped()) return;
    if (!conn->ReadableNow()) {
      WorkerPool* pool = WorkerPool::Current();
      if (pool != nullptr && pool->Quiet() && waitFor(conn->fd, POLLIN, 0, kLingerMicros)) {
        continue;
      }
      if (pool == nullptr) {
        if (!waitFor(conn->fd, POLLIN, keep_alive_timeout_sec_, 0)) return;
      } else {
        const int fd = conn->fd;
        pool->Park(fd, std::chrono::seconds(keep_alive_timeout_sec_),
                   [this, conn = std::move(conn)](bool readable) mutable {
                     if (readable) serve(std::move(conn));
                   });
        return;
      }
    }
    const bool last = ++conn->served >= keep_alive_max_count_;
    bool client_closes = false;
    bool ok;
    {
      ServingScope scope(conn->fd);
      close_after_answer = false;
      ok = process_request(*conn, last, client_closes, dropAcceptEncoding);
    }
    ok = conn->Flush() && ok;
    if (!ok || last || client_closes || close_after_answer) return;
  }
}

int CurrentConnectionSocket() { return current_socket; }

void CloseConnectionAfterAnswer() { close_after_answer = true; }

}  // namespace vel::app
