#!/usr/bin/env python3
"""Load for the officer-side service's benchmarks (standard library only).

  disk DIR SECONDS                         the disk's own synchronous write rate in DIR
  submit BASE KEY TEMPLATE CLIENTS SECONDS acknowledged pain.001 submissions per second
  seed BASE KEY TEMPLATE TOTAL PER_MESSAGE book TOTAL payments, PER_MESSAGE per message
  pages BASE PAGE_SIZE ROUNDS              the console's list answered page by page, then the
                                           audit check, quick and full

TEMPLATE is a one-payment pain.001.001.09 document; every message sent gets its
own MsgId (and each payment its own EndToEndId), so nothing is a duplicate.
"""
import http.client
import os
import re
import statistics
import sys
import threading
import time
import urllib.parse


def connect(base):
    u = urllib.parse.urlsplit(base)
    return http.client.HTTPConnection(u.hostname, u.port, timeout=120)


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * p))] if values else float("nan")


def disk(folder, seconds):
    """4 KiB written and fdatasync'ed in a loop: one synchronous write each."""
    path = os.path.join(folder, "sync-probe.bin")
    block = os.urandom(4096)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    n, start = 0, time.perf_counter()
    try:
        while time.perf_counter() - start < seconds:
            os.pwrite(fd, block, (n % 256) * 4096)
            os.fdatasync(fd)
            n += 1
    finally:
        os.close(fd)
        os.unlink(path)
    elapsed = time.perf_counter() - start
    print(f"disk: {n / elapsed:,.0f} synchronous 4 KiB writes/s ({n} in {elapsed:.1f} s, write + fdatasync)")


class Messages:
    """Distinct messages from the template, safe to take from many threads."""

    def __init__(self, template, tag):
        self.head, rest = template.split("<CdtTrfTxInf>", 1)
        body, self.tail = rest.rsplit("</CdtTrfTxInf>", 1)
        self.tx = "<CdtTrfTxInf>" + body + "</CdtTrfTxInf>"
        self.amount = re.search(r"<InstdAmt Ccy=\"[A-Z]{3}\">([0-9.]+)</InstdAmt>", self.tx).group(1)
        self.tag = tag
        self.lock = threading.Lock()
        self.n = 0

    def next(self, payments=1):
        with self.lock:
            self.n += 1
            n = self.n
        msg_id = f"BENCH-{self.tag}-{n:08d}"
        txs = [re.sub(r"<EndToEndId>[^<]*</EndToEndId>", f"<EndToEndId>E2E-{self.tag}-{n}-{i}</EndToEndId>", self.tx)
               for i in range(payments)]
        total = f"{float(self.amount) * payments:.2f}"
        head = re.sub(r"<MsgId>[^<]*</MsgId>", f"<MsgId>{msg_id}</MsgId>", self.head)
        head = re.sub(r"<NbOfTxs>\d+</NbOfTxs>", f"<NbOfTxs>{payments}</NbOfTxs>", head)
        head = re.sub(r"<CtrlSum>[0-9.]+</CtrlSum>", f"<CtrlSum>{total}</CtrlSum>", head)
        return (head + "".join(txs) + self.tail).encode()


def post(conn, key, body):
    conn.request("POST", "/api/messages?channel=CLIENT", body,
                 {"Content-Type": "application/xml; charset=utf-8", "X-VEL-Key": key})
    res = conn.getresponse()
    data = res.read()
    return res.status, data


def submit(base, key, template, clients, seconds):
    messages = Messages(open(template, encoding="utf-8").read(), f"S{os.getpid()}-{clients}")
    latencies, failures = [], []
    lock = threading.Lock()
    stop = time.perf_counter() + seconds

    def client():
        conn = connect(base)
        mine, bad = [], 0
        while time.perf_counter() < stop:
            body = messages.next()
            t = time.perf_counter()
            status, data = post(conn, key, body)
            if status == 200:
                mine.append(time.perf_counter() - t)
            else:
                bad += 1
                if bad == 1:
                    failures.append(f"HTTP {status}: {data[:200]!r}")
        with lock:
            latencies.extend(mine)

    threads = [threading.Thread(target=client) for _ in range(clients)]
    start = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    elapsed = time.perf_counter() - start
    print(f"submit: {clients} clients: {len(latencies) / elapsed:,.0f} acknowledged messages/s "
          f"({len(latencies)} in {elapsed:.1f} s), p50 {percentile(latencies, 0.5) * 1e3:.1f} ms, "
          f"p99 {percentile(latencies, 0.99) * 1e3:.1f} ms, refused {len(failures)}")
    for f in failures[:3]:
        print("  refused:", f)


def seed(base, key, template, total, per_message):
    messages = Messages(open(template, encoding="utf-8").read(), f"L{os.getpid()}")
    conn = connect(base)
    start, booked = time.perf_counter(), 0
    while booked < total:
        n = min(per_message, total - booked)
        status, data = post(conn, key, messages.next(n))
        if status != 200:
            sys.exit(f"seed: HTTP {status}: {data[:300]!r}")
        booked += n
    print(f"seed: {booked:,} payments booked in {time.perf_counter() - start:.1f} s ({per_message} per message)")


def pages(base, page_size, rounds):
    conn = connect(base)

    def timed(path):
        t = time.perf_counter()
        conn.request("GET", path)
        res = conn.getresponse()
        data = res.read()
        if res.status != 200:
            sys.exit(f"pages: {path}: HTTP {res.status}")
        return time.perf_counter() - t, len(data)

    conn.request("GET", "/api/summary")
    total = int(__import__("json").loads(conn.getresponse().read())["counts"]["total"])
    last = (total - 1) // page_size * page_size
    cases = [("first page", 0, ""), ("page 2", page_size, ""), ("middle page", last // 2 // page_size * page_size, ""),
             ("last page", last, ""), ("first page, book Ready", 0, "&book=Ready"),
             ("search (no match), first page", 0, "&q=no-such-text")]
    print(f"pages: {total:,} payments booked, {page_size} per page, median of {rounds}")
    for name, offset, extra in cases:
        times, size = [], 0
        for _ in range(rounds):
            t, size = timed(f"/api/payments?limit={page_size}&offset={offset}{extra}")
            times.append(t)
        print(f"  {name} (offset {offset}): {statistics.median(times) * 1e3:.1f} ms, p90 "
              f"{percentile(times, 0.9) * 1e3:.1f} ms, {size:,} bytes")
    times = [timed("/api/summary")[0] for _ in range(rounds)]
    print(f"  /api/summary (the console asks with every page): {statistics.median(times) * 1e3:.1f} ms")
    for name, path in (("quick", "/api/audit?limit=1"), ("full re-hash", "/api/audit?limit=1&full=1")):
        times = [timed(path)[0] for _ in range(rounds)]
        print(f"  audit chain check, {name}: {statistics.median(times) * 1e3:.1f} ms")


if __name__ == "__main__":
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "disk":
        disk(args[0], float(args[1]))
    elif cmd == "submit":
        submit(args[0], args[1], args[2], int(args[3]), float(args[4]))
    elif cmd == "seed":
        seed(args[0], args[1], args[2], int(args[3]), int(args[4]))
    elif cmd == "pages":
        pages(args[0], int(args[1]), int(args[2]))
    else:
        sys.exit(__doc__)
