#!/usr/bin/env bash
# GET /api/ge/banks against nginx while 1,000 other clients stall on each:
# 300 unfinished heads, 300 unfinished bodies, 400 idle keep-alive.
STALL="300 300 400" exec bash "$(dirname "$0")/lib/get_vs_nginx.sh" /api/ge/banks
