/*
 * Builds probes that ask afresh at each call whether a socket's peer has closed; a negative
 * descriptor gives constant false.
 */
#include "server/connection_watch.h"

#include "server/connection_server.h"
#include "server/socket_io.h"

namespace vel::app {

std::function<bool()> watchConnection(int fd) {
  if (fd < 0) return [] { return false; };
  return [fd] { return sockets::PeerHasClosed(fd); };
}

std::function<bool()> watchCurrentConnection() { return watchConnection(CurrentConnectionSocket()); }

}  // namespace vel::app
