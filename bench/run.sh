#!/usr/bin/env bash
# Builds and runs the closing-engine benchmark under Wine; prints the figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/prepare.sh"
timeout 1200 "$TOVIX_WINE" "$build/tests/bench_kill.exe"
