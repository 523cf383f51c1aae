// Cancellation for outgoing calls. A call bound to a context stops as soon as
// the context says it is cancelled (for example because the page that asked
// for it went away, or a deadline passed) and fails with Err().
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace vel::bank {

class Context {
 public:
  using Clock = std::chrono::steady_clock;

  // Never cancelled.
  static Context Background() { return Context(nullptr, std::nullopt); }
  // Cancelled once `probe` answers true; the probe is asked from the calling
  // thread while the call runs, at least once a second.
  static Context WithCancel(std::function<bool()> probe) { return Context(std::move(probe), std::nullopt); }
  // Cancelled once the deadline has passed.
  static Context WithDeadline(Clock::time_point deadline) { return Context(nullptr, deadline); }

  bool Cancelled() const { return DeadlineExceeded() || (probe_ && probe_()); }
  bool DeadlineExceeded() const { return deadline_ && Clock::now() >= *deadline_; }
  // Why calls stop: "context deadline exceeded" once the deadline has
  // passed, else "context canceled".
  std::string Err() const { return DeadlineExceeded() ? "context deadline exceeded" : "context canceled"; }

 private:
  Context(std::function<bool()> probe, std::optional<Clock::time_point> deadline)
      : probe_(std::move(probe)), deadline_(deadline) {}
  std::function<bool()> probe_;
  std::optional<Clock::time_point> deadline_;
};

}  // namespace vel::bank
