#include "server/connection_watch.h"

#include <poll.h>

#include "server/connection_server.h"

namespace vel::app {

std::function<bool()> watchConnection(int fd) {
  if (fd < 0) return [] { return false; };
  return [fd] {
    pollfd p{fd, POLLRDHUP, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    return (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
  };
}

std::function<bool()> watchCurrentConnection() { return watchConnection(CurrentConnectionSocket()); }

}  // namespace vel::app
