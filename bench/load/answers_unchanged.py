#!/usr/bin/env python3
"""Posts the eleven sample payments to two terminal binaries and compares
their /api/ge/process answers byte for byte once identifiers, times, hashes
and signatures are masked (they differ on every run).
  answers_unchanged.py OLD_BINARY NEW_BINARY SAMPLES_DIR SETTINGS_FILE"""
import os
import re
import subprocess
import sys
import time
import urllib.request

# Loopback only, whatever proxy the environment names.
urllib.request.install_opener(urllib.request.build_opener(urllib.request.ProxyHandler({})))

VOLATILE = [
    re.compile(r"\d{14}-[0-9A-F]{8}"),  # message and end-to-end identifications: time and random part
    re.compile(r"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})?"),  # times
    re.compile(r"\d{4}-\d{2}-\d{2}"),
    re.compile(r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"),  # UUIDs
    re.compile(r"[0-9a-fA-F]{32,}"),  # hashes, HMACs
    re.compile(r"[A-Za-z0-9+/_\-]{40,}={0,2}"),  # base64 digests and signatures
    re.compile(r"\d{8,}"),  # identifiers made from clocks
]


def answers(binary, port, samples, settings):
    env = dict(os.environ, VEL_SETTINGS_FILE=settings)
    proc = subprocess.Popen([binary, "-headless", "-port", str(port)], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(600):
            try:
                urllib.request.urlopen(f"http://127.0.0.1:{port}/api/ge/banks", timeout=1).read()
                break
            except OSError:
                time.sleep(0.05)
        out = {}
        for name in sorted(os.listdir(samples)):
            body = open(os.path.join(samples, name), "rb").read()
            req = urllib.request.Request(f"http://127.0.0.1:{port}/api/ge/process", data=body,
                                         headers={"Content-Type": "application/json"})
            text = urllib.request.urlopen(req, timeout=30).read().decode()
            for pattern in VOLATILE:
                text = pattern.sub("*", text)
            out[name] = text
        return out
    finally:
        proc.terminate()
        proc.wait()


def main():
    old, new, samples, settings = sys.argv[1:5]
    a = answers(old, 18341, samples, settings)
    b = answers(new, 18342, samples, settings)
    same = [n for n in a if a[n] == b[n]]
    for n in a:
        if a[n] != b[n]:
            first = next(i for i, (x, y) in enumerate(zip(a[n], b[n])) if x != y) if a[n][:1] else 0
            print(f"{n}: differs at {first}: {a[n][first - 60:first + 60]!r} / {b[n][first - 60:first + 60]!r}")
    print(f"{len(same)} of {len(a)} answers identical once identifiers, times and signatures are masked")
    sys.exit(0 if len(same) == len(a) else 1)


if __name__ == "__main__":
    main()
