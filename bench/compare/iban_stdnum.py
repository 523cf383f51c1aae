"""IBAN validations per second with Debian's python3-stdnum over one list.

Usage: /usr/bin/python3 iban_stdnum.py <list>
"""
import json
import sys
import time

from stdnum import iban as stdnum_iban

ibans = [line for line in open(sys.argv[1]).read().split("\n") if line]
valid = sum(1 for i in ibans if stdnum_iban.is_valid(i))  # warm-up, and the count

best = float("inf")
for _ in range(5):
    start = time.perf_counter_ns()
    passes = 0
    while True:
        for i in ibans:
            stdnum_iban.is_valid(i)
        passes += 1
        if time.perf_counter_ns() - start >= 400_000_000:
            break
    best = min(best, (time.perf_counter_ns() - start) / (passes * len(ibans)))
print(json.dumps({"peer": "python3-stdnum", "list": len(ibans), "valid": valid, "ns_per_iban": best,
                  "per_second": 1e9 / best}))
