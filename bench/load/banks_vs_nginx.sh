#!/usr/bin/env bash
# GET /api/ge/banks against nginx serving the same bytes.
exec bash "$(dirname "$0")/lib/get_vs_nginx.sh" /api/ge/banks
