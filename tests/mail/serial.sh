#!/usr/bin/env bash
# Runs the volume-serial test program once per serial of drive C:. Wine reads the serial from the
# prefix's drive_c/.windows-serial when its session starts, so each value gets a session of its
# own, on a copy of the prefix.
#   serial.sh TEST.exe HEX...
set -euo pipefail
exe=$1
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$(dirname "$exe")/.." && pwd)
. "$root/tests/support/prefix-copy.sh" serial
rc=0
for hex in "$@"; do
    "$TOVIX_WINESERVER" -k >/dev/null 2>&1 || true
    "$TOVIX_WINESERVER" -w >/dev/null 2>&1 || true
    printf '%s\n' "$hex" >"$WINEPREFIX/drive_c/.windows-serial"
    TOVIX_SERIAL=$hex timeout -k 5 300 "$TOVIX_WINE" "$exe" || rc=1
done
exit $rc
