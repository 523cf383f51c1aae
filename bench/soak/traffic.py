#!/usr/bin/env python3
"""Mixed traffic for bench/soak.sh: every route the page uses, at a steady
rate, plus bursts of 64 new connections. Loopback only; bounded in time.

Each request carries the status its input calls for. At the end the script
prints one JSON summary on stdout: requests per route and status, answers
that differed from what was expected, latency percentiles, and how many
payments the terminal should have queued."""
import argparse
import http.client
import json
import os
import random
import threading
import time
from collections import Counter, defaultdict

HOST = "127.0.0.1"


class Call:
    def __init__(self, name, method, path, body=b"", expect=200, queues=False, headers=None, weight=1.0):
        self.name, self.method, self.path, self.body = name, method, path, body
        self.expect, self.queues, self.weight = expect, queues, weight
        self.headers = {"Content-Type": "application/json"}
        self.headers.update(headers or {})


def j(value):
    return json.dumps(value).encode()


def calls(samples_dir):
    out = []
    samples = {}
    for name in sorted(os.listdir(samples_dir)):
        code = name[:-5]
        samples[code] = json.load(open(os.path.join(samples_dir, name)))
        out.append(Call("process " + code, "POST", "/api/ge/process", j(samples[code]), queues=True, weight=3))
    de = samples["DE"]
    # Hostile variants: what a broken page, a pasted document or a foreign
    # site could send.
    out += [
        Call("process created_at empty", "POST", "/api/ge/process", j(dict(de, created_at="")), 400),
        Call("process created_at not RFC 3339", "POST", "/api/ge/process", j(dict(de, created_at="yesterday")), 400),
        Call("process not JSON", "POST", "/api/ge/process", b'{"debtor": {', 400),
        Call("process amount of the wrong type", "POST", "/api/ge/process", j(dict(de, amount="lots")), 400),
        Call("process markup in names", "POST", "/api/ge/process",
             j(dict(de, creditor=dict(de["creditor"], name='<script>alert("x")</script> & Co </Nm>'),
                    raw_remittance="]]><!-- " * 40)), queues=True),
        Call("process zero amount", "POST", "/api/ge/process",
             j(dict(de, amount=dict(de["amount"], minor=0))), queues=True),
        Call("process cut at the limit", "POST", "/api/ge/process",
             j(dict(de, raw_remittance="x" * (3 << 20))), 400, weight=0.02),
        Call("process foreign origin", "POST", "/api/ge/process", j(de), 403,
             headers={"Origin": "http://attacker.invalid"}),
        Call("banks foreign host", "GET", "/api/ge/banks", expect=403, headers={"Host": "attacker.invalid"}),
    ]
    for sample in ("RAW_INV_DE", "RAW_INV_GE", "QR_EPC_DE", "QR_GE_NBG"):
        out.append(Call("parse-invoice " + sample, "POST", "/api/ge/parse-invoice", j({"sample_id": sample}),
                        queues=True))
    out += [
        Call("parse-invoice pasted text", "POST", "/api/ge/parse-invoice",
             j({"raw_text": "INVOICE No 4471\nSeller: Nordlicht Maschinenbau GmbH\nIBAN: DE89370400440532013000\n"
                            "BIC: COBADEFFXXX\nTotal due: 12.480,00 EUR\n"}), queues=True),
        Call("parse-invoice empty", "POST", "/api/ge/parse-invoice", j({}), 400),
        Call("load-doc INV_DE", "POST", "/api/ge/m2m/load-doc", j({"doc_id": "INV_DE"}), queues=True),
        Call("load-doc CTR_TR", "POST", "/api/ge/m2m/load-doc", j({"doc_id": "CTR_TR"}), queues=True),
        Call("load-doc unknown", "POST", "/api/ge/m2m/load-doc", j({"doc_id": "NOPE"}), 400),
        Call("1c-import Balance", "POST", "/api/ge/1c-import",
             j({"payment_order": {"Amount": "99.90", "Currency": "USD", "PayeeName": "Acme Freight Inc"}})),
        Call("1c-import cut Balance JSON", "POST", "/api/ge/1c-import", b'{"payment_order": {"Amount": ', 400),
        Call("1c-import empty", "POST", "/api/ge/1c-import", b" \n ", 400),
        Call("reference-data", "GET", "/api/ge/reference-data", weight=2),
        Call("banks", "GET", "/api/ge/banks", weight=3),
        Call("m2m/status", "GET", "/api/ge/m2m/status", weight=3),
        Call("lookup-bic", "POST", "/api/ge/m2m/lookup-bic", j({"bic": "DEUTDEFF"})),
        Call("parse-address", "POST", "/api/ge/parse-address",
             j({"raw_address": "Sanapiro Str 2, 0108 Tbilisi", "country": "GE"})),
        Call("validate-iban", "POST", "/api/ge/validate-iban", j({"iban": "GE29NB0000000101904917"})),
        Call("transliterate", "POST", "/api/ge/transliterate", j({"text": "შპს თბილისის ბანკი"})),
        Call("save-file", "POST", "/api/ge/tbc/save-file",
             j({"filename": "../soak/receipt.txt", "content": "receipt\n" * 64})),
        Call("page", "GET", "/client-ge?v=20261215000000", weight=0.5),
    ]
    return out


class Tally:
    def __init__(self):
        self.lock = threading.Lock()
        self.by_route = Counter()
        self.unexpected = []
        self.unexpected_count = 0
        self.latency = defaultdict(list)
        self.payments = 0
        self.transport_errors = 0

    def record(self, call, status, seconds, body):
        with self.lock:
            self.by_route[f"{call.name} -> {status}"] += 1
            self.latency[call.method + " " + call.path.split("?")[0]].append(seconds)
            if status != call.expect:
                self.unexpected_count += 1
                if len(self.unexpected) < 20:
                    self.unexpected.append({"call": call.name, "status": status, "want": call.expect,
                                            "body": body[:300].decode("utf-8", "replace")})
            elif call.queues and status == 200:
                self.payments += 1


def send(conn, call):
    conn.request(call.method, call.path, body=call.body or None, headers=call.headers)
    res = conn.getresponse()
    body = res.read()
    return res.status, body


def steady(port, mix, weights, rate, deadline, tally, seed, slot):
    rnd = random.Random(seed)
    conn = http.client.HTTPConnection(HOST, port, timeout=60)
    while True:
        t = slot()
        if t >= deadline or time.monotonic() >= deadline:
            break
        delay = t - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        call = rnd.choices(mix, weights)[0]
        start = time.monotonic()
        try:
            status, body = send(conn, call)
        except (OSError, http.client.HTTPException) as e:
            with tally.lock:
                tally.transport_errors += 1
                if len(tally.unexpected) < 20:
                    tally.unexpected.append({"call": call.name, "error": repr(e)})
            conn.close()
            conn = http.client.HTTPConnection(HOST, port, timeout=60)
            continue
        tally.record(call, status, time.monotonic() - start, body)
        if status != 200 and call.path == "/api/ge/process" and call.expect == 400 and len(call.body) > (2 << 20):
            conn.close()  # the server stops reading a body that long; start afresh
            conn = http.client.HTTPConnection(HOST, port, timeout=60)
    conn.close()


def burst(port, burst_calls, tally):
    gate = threading.Barrier(len(burst_calls))

    def one(call):
        conn = http.client.HTTPConnection(HOST, port, timeout=60)
        try:
            conn.connect()
            gate.wait()
            start = time.monotonic()
            status, body = send(conn, call)
            tally.record(call, status, time.monotonic() - start, body)
        except (OSError, http.client.HTTPException, threading.BrokenBarrierError) as e:
            with tally.lock:
                tally.transport_errors += 1
                if len(tally.unexpected) < 20:
                    tally.unexpected.append({"call": "burst " + call.name, "error": repr(e)})
        finally:
            conn.close()

    threads = [threading.Thread(target=one, args=(c,)) for c in burst_calls]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--samples", required=True)
    ap.add_argument("--seconds", type=float, required=True)
    ap.add_argument("--rate", type=float, default=300)
    ap.add_argument("--clients", type=int, default=8)
    ap.add_argument("--burst-every", type=float, default=20)
    ap.add_argument("--burst-size", type=int, default=64)
    args = ap.parse_args()

    mix = calls(args.samples)
    weights = [c.weight for c in mix]
    by_name = {c.name: c for c in mix}
    burst_calls = [by_name["banks"] if i % 2 else by_name["process DE"] for i in range(args.burst_size)]
    tally = Tally()
    start = time.monotonic()
    deadline = start + args.seconds
    ticket = [0]
    ticket_lock = threading.Lock()

    def slot():
        with ticket_lock:
            ticket[0] += 1
            return start + ticket[0] / args.rate

    workers = [threading.Thread(target=steady, args=(args.port, mix, weights, args.rate, deadline, tally, i, slot))
               for i in range(args.clients)]
    for w in workers:
        w.start()
    bursts = 0
    next_burst = start + args.burst_every / 2
    while time.monotonic() < deadline:
        time.sleep(max(0.0, min(next_burst, deadline) - time.monotonic()))
        if time.monotonic() >= deadline:
            break
        burst(args.port, burst_calls, tally)
        bursts += 1
        next_burst += args.burst_every
    for w in workers:
        w.join()
    elapsed = time.monotonic() - start

    def pct(values, p):
        values = sorted(values)
        return round(values[min(len(values) - 1, int(p * len(values)))] * 1000, 2) if values else None

    total = sum(tally.by_route.values())
    print(json.dumps({
        "seconds": round(elapsed, 1),
        "requests": total,
        "requests_per_second": round(total / elapsed, 1),
        "bursts": bursts,
        "payments_queued": tally.payments,
        "unexpected_answers": tally.unexpected_count,
        "transport_errors": tally.transport_errors,
        "unexpected_examples": tally.unexpected,
        "latency_ms": {k: {"n": len(v), "p50": pct(v, 0.5), "p99": pct(v, 0.99), "max": pct(v, 1.0)}
                       for k, v in sorted(tally.latency.items())},
        "by_route": dict(sorted(tally.by_route.items())),
    }, indent=1))


if __name__ == "__main__":
    main()
