#include "server/connection_server.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "server/http.h"
#include "server/socket_io.h"
#include "server/worker_pool.h"

namespace vel::app {

namespace {

using Clock = std::chrono::steady_clock;

thread_local int current_socket = -1;
thread_local bool close_after_answer = false;

// Long live-bank and officer calls that may run at once beside the others.
constexpr size_t kLongLane = 4;
// Bytes are received this much at a time; the library reads its request
// line and headers a byte at a time from what was received.
constexpr size_t kReadBuffer = 64 * 1024;
// Answers are gathered up to this size and sent in as few writes as possible.
constexpr size_t kWriteBuffer = 64 * 1024;
// A client that keeps its connection usually sends its next request within
// a fraction of a millisecond; while no other connection waits for a worker,
// the worker waits this long before parking the connection (a parked one
// costs two thread wake-ups to come back).
constexpr time_t kLingerMicros = 1000;
// The most bytes a connection holds that have not been served yet: the
// largest body a route reads, its head, and room for what follows.
constexpr size_t kMaxPendingBytes = 21 * 1024 * 1024;
// After a refusal, what the client still sends is read and thrown away for
// at most this long and this much, so that the answer is not lost to a
// reset.
constexpr auto kDrainTime = std::chrono::milliseconds(50);
constexpr size_t kMaxDrain = 1024 * 1024;
// Descriptors kept free of connections for files, peers and the program.
constexpr size_t kReservedDescriptors = 128;

const char* statusText(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    default: return "Error";
  }
}

using sockets::Readiness;

bool waitFor(int fd, Readiness what, time_t sec, time_t usec) {
  return sockets::WaitReady(fd, what, std::chrono::seconds(sec) + std::chrono::microseconds(usec));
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

// One accepted socket with its read and write buffers. Bytes are received
// as they come, without waiting, into a buffer that lives as long as the
// connection; a request is served from it once it is whole, and reading
// stops at that request's end, so a pipelined next request stays for later
// and nothing beyond the request is taken as part of it.
struct ConnectionServer::Connection final : public httplib::Stream {
  Connection(int socket, std::atomic<size_t>& open, time_t write_sec, time_t write_usec)
      : fd(socket), open_(open), write_sec_(write_sec), write_usec_(write_usec) {
    ++open_;
    sockets::PrepareConnection(fd);
  }
  ~Connection() override {
    Flush();
    sockets::CloseConnection(fd);
    --open_;
  }

  // Takes every byte that has arrived, without waiting, up to
  // kMaxPendingBytes held. False when the socket failed.
  bool Receive() {
    compact();
    const bool was_empty = Pending().empty();
    bool got = false;
    while (!peer_closed_ && in_.size() - in_pos_ < kMaxPendingBytes) {
      const size_t old = in_.size();
      in_.resize(old + kReadBuffer);
      const long n = sockets::ReceiveNow(fd, in_.data() + old, kReadBuffer);
      in_.resize(old + static_cast<size_t>(std::max<long>(n, 0)));
      if (n == 0) peer_closed_ = true;
      if (n == sockets::kWouldBlock) break;
      if (n < 0) return false;
      if (n > 0) got = true;
      if (static_cast<size_t>(n) < kReadBuffer) break;
    }
    if (got) {
      last_progress = Clock::now();
      if (was_empty) request_started = last_progress;
    }
    return true;
  }

  std::string_view Pending() const { return std::string_view(in_).substr(in_pos_); }
  bool PeerClosed() const { return peer_closed_; }

  // Serving a framed request: reads end at its last byte (`whole`), or go on
  // to the socket for a body longer than what was held.
  void BeginRequest(const RequestFrame& frame, bool whole) {
    request_end_ = whole ? in_pos_ + frame.request_bytes : std::string::npos;
  }
  // After the answer: the next request starts where this one ended, read by
  // the handler or not.
  void EndRequest() {
    if (request_end_ != std::string::npos) in_pos_ = std::max(in_pos_, request_end_);
    request_end_ = std::string::npos;
    request_started = Clock::now();
  }

  // Tells a client that waits before sending its body to send it; the
  // library is not to say so again, so the header is blanked out.
  void AnswerContinue(const RequestFrame& frame) {
    if (frame.expect_length == 0 || continue_sent_) return;
    static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
    sendAll(kContinue.data(), kContinue.size());
    continue_sent_ = true;
  }
  void ForgetExpectation(const RequestFrame& frame) {
    if (frame.expect_length == 0 || !continue_sent_) return;
    std::fill_n(in_.begin() + static_cast<std::ptrdiff_t>(in_pos_ + frame.expect_at), frame.expect_length, ' ');
    continue_sent_ = false;
  }

  // Answers a request that is not served with `status` and closes: what the
  // client sent after it is drained for a moment, so that the answer is not
  // lost to a reset, and never read as a request.
  void Refuse(int status, const std::string& reason, bool drain) {
    ApiResponse res;
    writeError(res, status, reason);
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + statusText(status) +
                      "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                      std::to_string(res.body.size()) + "\r\nConnection: close\r\n\r\n" + res.body;
    if (drain) {
      sendAll(out.data(), out.size());
    } else {
      (void)sockets::SendNow(fd, out.data(), out.size());
    }
    sockets::ShutdownSending(fd);
    const auto until = Clock::now() + kDrainTime;
    char scrap[16 * 1024];
    size_t drained = 0;
    while (drain && drained < kMaxDrain && Clock::now() < until && waitFor(fd, Readiness::kReadable, 0, 10000)) {
      const long n = sockets::ReceiveNow(fd, scrap, sizeof scrap);
      if (n <= 0) break;
      drained += static_cast<size_t>(n);
    }
  }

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

  bool is_readable() const override {
    return inRequest() > 0 || (request_end_ == std::string::npos && waitFor(fd, Readiness::kReadable, read_sec_, 0));
  }
  bool is_writable() const override { return waitFor(fd, Readiness::kWritable, write_sec_, write_usec_); }

  ssize_t read(char* ptr, size_t size) override {
    if (!out_.empty() && !Flush()) return -1;
    if (const size_t held = inRequest(); held > 0) {
      const size_t n = std::min(size, held);
      std::memcpy(ptr, in_.data() + in_pos_, n);
      in_pos_ += n;
      return static_cast<ssize_t>(n);
    }
    if (request_end_ != std::string::npos) return 0;  // the request ends here
    // A body longer than was held: read on from the socket, waiting at most
    // the body time-out for each piece.
    for (;;) {
      if (!waitFor(fd, Readiness::kReadable, read_sec_, 0)) return -1;
      const long n = sockets::ReceiveNow(fd, ptr, size);
      if (n != sockets::kWouldBlock) return n;
    }
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (out_.size() + size > kWriteBuffer) {
      if (!Flush()) return -1;
      if (size >= kWriteBuffer) return sendAll(ptr, size);
    }
    out_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { sockets::PeerAddress(fd, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { sockets::LocalAddress(fd, ip, port); }
  socket_t socket() const override { return static_cast<socket_t>(fd); }

  const int fd;
  size_t served = 0;
  time_t read_sec_ = 20;
  Clock::time_point request_started = Clock::now();
  Clock::time_point last_progress = Clock::now();

 private:
  // Bytes of the request being served still unread in the buffer.
  size_t inRequest() const { return std::min(in_.size(), request_end_) - std::min(in_pos_, in_.size()); }

  void compact() {
    if (in_pos_ == in_.size()) {
      in_.clear();
      in_pos_ = 0;
    } else if (in_pos_ > kReadBuffer && in_pos_ * 2 > in_.size()) {
      in_.erase(0, in_pos_);
      in_pos_ = 0;
    }
  }

  // Sends everything or fails; a reader slower than the write time-out fails.
  ssize_t sendAll(const char* ptr, size_t size) {
    size_t sent = 0;
    while (sent < size) {
      if (!waitFor(fd, Readiness::kWritable, write_sec_, write_usec_)) return -1;
      const long n = sockets::SendNow(fd, ptr + sent, size - sent);
      if (n == sockets::kWouldBlock) continue;
      if (n <= 0) return -1;
      sent += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(sent);
  }

  std::atomic<size_t>& open_;
  const time_t write_sec_, write_usec_;
  std::string in_;
  size_t in_pos_ = 0;
  size_t request_end_ = std::string::npos;
  bool peer_closed_ = false;
  bool continue_sent_ = false;
  std::string out_;
};

ConnectionServer::ConnectionServer() {
  sockets::StartSockets();
  const size_t limit = platform::RaiseDescriptorLimit();
  max_connections_ = limit > 2 * kReservedDescriptors ? limit - kReservedDescriptors : limit / 2;
  // The library's default on Linux is SO_REUSEPORT alone, which refuses the
  // port while the connections of a terminal that just closed wait out their
  // TIME_WAIT: a terminal closed and started again would fail for a minute.
  set_socket_options([](socket_t sock) { sockets::ClaimListeningAddress(static_cast<int>(sock)); });
  new_task_queue = [this] {
    listening_ = true;
    return new WorkerPool(WorkerCountFor(std::thread::hardware_concurrency()), kLongLane);
  };
}

bool ConnectionServer::bind_to_port(const std::string& host, int port, int socket_flags) {
  if (!httplib::Server::bind_to_port(host, port, socket_flags)) return false;
  return sockets::Listen(static_cast<int>(svr_sock_), kListenBacklog);
}

int ConnectionServer::bind_to_any_port(const std::string& host, int socket_flags) {
  const int port = httplib::Server::bind_to_any_port(host, socket_flags);
  if (port < 0 || !sockets::Listen(static_cast<int>(svr_sock_), kListenBacklog)) return -1;
  return port;
}

bool ConnectionServer::process_and_close_socket(socket_t sock) {
  // Room for the new connection: the one parked longest (idle, or stalled
  // in an unfinished request) goes first; those being answered never do.
  if (WorkerPool* pool = WorkerPool::Current(); pool != nullptr) {
    while (open_ >= max_connections_ && pool->EvictOldestParked()) {
    }
  }
  auto conn = std::make_shared<Connection>(static_cast<int>(sock), open_, write_timeout_sec_, write_timeout_usec_);
  conn->read_sec_ = std::max<time_t>(1, std::chrono::duration_cast<std::chrono::seconds>(body_idle_timeout_).count());
  serve(std::move(conn));
  return true;
}

void ConnectionServer::ServeConnectedSocket(int fd) { process_and_close_socket(static_cast<socket_t>(fd)); }

bool ConnectionServer::awaitMore(std::shared_ptr<Connection>& conn, Clock::time_point deadline) {
  WorkerPool* pool = WorkerPool::Current();
  if (pool == nullptr) {
    // Not on a pool (fuzzing): wait here.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    if (left > 0 && waitFor(conn->fd, Readiness::kReadable, 0, left)) return true;
    if (!conn->Pending().empty()) conn->Refuse(408, "request timeout: the request did not arrive in time", false);
    return false;
  }
  // A client usually sends its next bytes within a fraction of a
  // millisecond; while no other connection waits for a worker, the worker
  // waits that long before parking the connection (a parked one costs two
  // thread wake-ups to come back).
  if (pool->Quiet() && waitFor(conn->fd, Readiness::kReadable, 0, kLingerMicros)) return true;
  const int fd = conn->fd;
  pool->Park(fd, std::max(deadline - Clock::now(), Clock::duration::zero()),
             [this, conn = std::move(conn)](bool readable) mutable {
               if (readable) {
                 serve(std::move(conn));
               } else if (!conn->Pending().empty()) {
                 conn->Refuse(408, "request timeout: the request did not arrive in time", false);
               }
             });
  return false;
}

void ConnectionServer::serve(std::shared_ptr<Connection> conn) {
  for (;;) {
    if (stopped()) return;
    if (!conn->Receive()) return;
    if (conn->Pending().empty()) {
      if (conn->PeerClosed()) return;
      if (awaitMore(conn, Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_))) continue;
      return;
    }
    const RequestFrame frame = FrameRequest(conn->Pending(), body_cap_);
    switch (frame.state) {
      case RequestFrame::State::kRefused:
        conn->Refuse(frame.status, frame.reason, true);
        return;
      case RequestFrame::State::kNeedMore: {
        if (conn->PeerClosed()) return;  // half a request, then the client left
        if (frame.head_complete) conn->AnswerContinue(frame);
        const auto deadline = frame.head_complete ? conn->last_progress + body_idle_timeout_
                                                  : conn->request_started + header_timeout_;
        if (Clock::now() >= deadline) {
          conn->Refuse(408, "request timeout: the request did not arrive in time", false);
          return;
        }
        if (awaitMore(conn, deadline)) continue;
        return;
      }
      case RequestFrame::State::kComplete:
      case RequestFrame::State::kTooLarge:
        if (!serveRequest(*conn, frame)) return;
        break;
    }
  }
}

bool ConnectionServer::serveRequest(Connection& conn, const RequestFrame& frame) {
  const bool whole = frame.state == RequestFrame::State::kComplete;
  conn.ForgetExpectation(frame);
  conn.BeginRequest(frame, whole);
  const bool last = ++conn.served >= keep_alive_max_count_;
  bool client_closes = false;
  bool ok;
  {
    ServingScope scope(conn.fd);
    close_after_answer = false;
    ok = process_request(conn, last, client_closes, dropAcceptEncoding);
  }
  ok = conn.Flush() && ok;
  conn.EndRequest();
  // A body longer than was held may not have been read to its end: nothing
  // after it can be told apart from it.
  return ok && whole && !last && !client_closes && !close_after_answer;
}

int CurrentConnectionSocket() { return current_socket; }

void CloseConnectionAfterAnswer() { close_after_answer = true; }

}  // namespace vel::app
