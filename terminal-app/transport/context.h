// Cancellation for outgoing calls. A call bound to a context stops as soon as
// the context says it is cancelled (for example because the page that asked
// for it went away) and fails with "context canceled".
#pragma once

#include <functional>
#include <utility>

namespace vel::bank {

class Context {
 public:
  // Never cancelled.
  static Context Background() { return Context(nullptr); }
  // Cancelled once `probe` answers true; the probe is asked from the calling
  // thread while the call runs, at least once a second.
  static Context WithCancel(std::function<bool()> probe) { return Context(std::move(probe)); }

  bool Cancelled() const { return probe_ && probe_(); }

 private:
  explicit Context(std::function<bool()> probe) : probe_(std::move(probe)) {}
  std::function<bool()> probe_;
};

}  // namespace vel::bank
