#!/usr/bin/env bash
# Builds everything and runs one benchmark under Wine; prints its figures.
#   bench/run.sh kill     the closing engine against bare reference programs (the default)
#   bench/run.sh smtp     the SMTP client's DATA step against a bare Winsock sender and curl
#   bench/run.sh attach   a 30 MB attachment through the SMTP client against curl
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=${1:-kill}
case "$name" in
kill | smtp | attach) ;;
*)
    echo "usage: bench/run.sh kill|smtp|attach" >&2
    exit 2
    ;;
esac
# A build folder configured without the benchmarks gets them.
build=${TOVIX_BUILD_DIR:-$root/build}
if [ -f "$build/CMakeCache.txt" ] && grep -qx 'TOVIX_BENCH:BOOL=OFF' "$build/CMakeCache.txt"; then
    cmake -S "$root" -B "$build" -DTOVIX_BENCH=ON >/dev/null
fi
. "$root/scripts/prepare.sh"
. "$root/bench/$name.sh"
