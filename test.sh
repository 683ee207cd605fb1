#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${TOVIX_BUILD_DIR:-$root/build}
. "$root/scripts/wine-env.sh"
tovix_wine_up
trap tovix_wine_down EXIT
cd "$build"
ctest --output-on-failure "$@"
