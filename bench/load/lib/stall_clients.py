#!/usr/bin/env python3
"""Holds connections to a server that stop sending: unfinished heads,
unfinished bodies and idle keep-alive connections. Runs until killed (SIGTERM)
or until every connection has been closed by the server, then prints how many
the server closed and after how long, in seconds.

    stall_clients.py PORT HEADS BODIES IDLE
"""
import selectors
import signal
import socket
import sys
import time

port, heads, bodies, idle = (int(a) for a in sys.argv[1:5])
host = "127.0.0.1"
sel = selectors.DefaultSelector()
opened = {}
closed = {}
kinds = {}


def start(kind, payload):
    s = socket.create_connection((host, port))
    s.sendall(payload)
    s.setblocking(False)
    opened[s] = time.monotonic()
    kinds[s] = kind
    sel.register(s, selectors.EVENT_READ)


for _ in range(heads):
    start("head", b"GET /api/ge/banks HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")
for _ in range(bodies):
    start("body", b"POST /api/ge/process HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5000\r\n\r\n{\"amount\":")
for _ in range(idle):
    start("idle", b"GET /api/ge/banks HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
print(f"stalling {len(opened)} connections", flush=True)

stop = False


def on_term(*_):
    global stop
    stop = True


signal.signal(signal.SIGTERM, on_term)
while not stop and len(closed) < len(opened):
    for key, _ in sel.select(timeout=0.5):
        s = key.fileobj
        try:
            data = s.recv(65536)
        except ConnectionError:
            data = b""
        if not data:
            closed[s] = time.monotonic() - opened[s]
            sel.unregister(s)
            s.close()

for kind in ("head", "body", "idle"):
    times = [t for s, t in closed.items() if kinds[s] == kind]
    total = sum(1 for k in kinds.values() if k == kind)
    longest = f"{max(times):.1f}" if times else "-"
    print(f"{kind}: {len(times)}/{total} closed by the server, the last after {longest} s", flush=True)
