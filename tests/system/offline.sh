#!/usr/bin/env bash
# Runs a test program under Wine without a network: in a network namespace of its own.
#   offline.sh TEST.exe
# The adapter and connection queries are answered by the Wine session's own services, so the
# whole session runs in the namespace: on a copy of the prefix, with a server of its own.
set -euo pipefail
exe=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$(dirname "$exe")/.." && pwd)
if ! unshare -n true 2>/dev/null; then
    echo "offline: no network namespace can be made here (needs root)" >&2
    exit 77
fi
. "$root/tests/support/prefix-copy.sh" offline
rc=0
unshare -n -- bash -c '
    timeout -k 5 300 "$TOVIX_WINE" "$1"
    rc=$?
    "$TOVIX_WINESERVER" -k >/dev/null 2>&1
    "$TOVIX_WINESERVER" -w >/dev/null 2>&1
    exit $rc' offline "$exe" || rc=$?
exit $rc
