#!/usr/bin/env bash
# Installs what is missing, builds, and runs tovix.exe under Wine with the given arguments; returns
# its exit code. Runs at once share the Wine session, which the last one to end stops.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
TOVIX_TARGET=tovix "$root/scripts/build.sh"
build=${TOVIX_BUILD_DIR:-$root/build}
. "$root/scripts/wine-env.sh"
tovix_wine_up
trap tovix_wine_down EXIT
set +e
timeout -k 5 "${TOVIX_WINE_TIMEOUT:-3600}" "$TOVIX_WINE" "$build/tovix.exe" "$@"
rc=$?
exit $rc
