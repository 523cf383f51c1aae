// Plain TCP sockets on 127.0.0.1 for tests that speak to a server byte by
// byte or hold ports: the same few calls on every system, blocking unless
// made otherwise. BSD sockets on Linux, Winsock on Windows.
#pragma once

#ifdef _WIN32
#include "testing/loopback_socket_windows.h"
#else
#include "testing/loopback_socket_posix.h"
#endif
