#!/usr/bin/env bash
# Installs what is missing, builds what the chosen tests need and runs them under Wine. The
# arguments go to ctest; without any, everything is built and run.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build=${TOVIX_BUILD_DIR:-$root/build}
if [ $# -gt 0 ] && [ -z "${TOVIX_TARGET:-}" ]; then
    "$root/scripts/setup.sh"
    "$root/scripts/build.sh" configure
    targets=$(/usr/bin/python3 "$root/scripts/test-targets.py" "$build" "$@")
    if [ -z "$targets" ]; then
        # No test chosen: ctest says so.
        cd "$build"
        exec ctest "$@"
    fi
    [ "$targets" = all ] || export TOVIX_TARGET=$targets
fi
. "$root/scripts/prepare.sh"
trap tovix_wine_down EXIT
cd "$build"
ctest --output-on-failure "$@"
