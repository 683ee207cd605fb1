#!/usr/bin/env bash
# Builds and runs the closing-engine benchmark under Wine; prints the figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${TOVIX_BUILD_DIR:-$root/build}
. "$root/scripts/wine-env.sh"
tovix_wine_up
timeout 1200 "$TOVIX_WINE" "$build/tests/bench_kill.exe"
