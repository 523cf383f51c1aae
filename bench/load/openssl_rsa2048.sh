#!/usr/bin/env bash
# The machine's own RSA-2048 signing rate on both cores: the reference for
# BM_SignEnvelope (one signature per executed payment is the floor).
set -euo pipefail
openssl speed -seconds 3 -multi 2 rsa2048 2>/dev/null | grep -E "^(rsa 2048|\+F2:)|sign/s" | tail -2
