#!/usr/bin/env bash
# GET /api/ge/reference-data (the whole catalog, serialized on every request)
# against nginx serving the same bytes.
exec bash "$(dirname "$0")/lib/get_vs_nginx.sh" /api/ge/reference-data
