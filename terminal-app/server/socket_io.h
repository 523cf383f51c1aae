// The few socket calls the connection layer makes, the same on every system:
// BSD sockets on Linux (socket_posix.cpp), Winsock on Windows
// (socket_windows.cpp). Sockets travel as an int, as the HTTP library hands
// them to us on Linux; a Winsock handle fits one (kernel handles keep their
// meaning in 32 bits), and -1 stands for no socket on both.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace vel::app::sockets {

// Readies the socket library for this process (once; nothing to do on
// Linux). Called before the first socket is made.
void StartSockets();

// What a call that must not wait answers besides a byte count.
inline constexpr long kWouldBlock = -2;  // nothing can move right now
inline constexpr long kFailed = -1;      // the connection is broken

enum class Readiness { kReadable, kWritable };

// A listening socket bound to an address no other socket holds: refuses a
// port another process listens on, but not one whose old connections are
// still waiting out their close.
void ClaimListeningAddress(int fd);
// Widens the queue of connections waiting to be accepted.
bool Listen(int fd, int backlog);

// An accepted connection: answers leave at once (no Nagle delay), and every
// receive and send below can be done without waiting.
void PrepareConnection(int fd);

// Bytes that have arrived (> 0), 0 once the peer has closed its end,
// kWouldBlock when nothing has arrived, kFailed when the socket failed.
long ReceiveNow(int fd, char* buf, size_t size);
// Bytes taken for sending (> 0), kWouldBlock when the send queue is full,
// kFailed when the peer has gone (never a signal).
long SendNow(int fd, const char* data, size_t size);

// Waits up to `span` for the socket to become readable or writable; a
// hang-up or an error counts as ready (the next call then reports it).
bool WaitReady(int fd, Readiness what, std::chrono::microseconds span);

// True once the peer has closed its end or the socket failed, asked
// without waiting and without taking any byte that is still to be read.
bool PeerHasClosed(int fd);

// Ends sending; the peer reads the end of the stream.
void ShutdownSending(int fd);
// Shuts the connection down both ways and releases the socket.
void CloseConnection(int fd);

// The numeric address and port at either end; false when unknown.
bool PeerAddress(int fd, std::string& ip, int& port);
bool LocalAddress(int fd, std::string& ip, int& port);

// Tries listening on 127.0.0.1:port and lets go at once: "" when it
// works, else the failing call and the system's reason, the reason's first
// letter in lower case ("bind: address already in use").
std::string TryListening(int port);

}  // namespace vel::app::sockets
