#!/usr/bin/env bash
# Configures (once) and builds Tovix and its tests into $TOVIX_BUILD_DIR (default ./build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOVIX_BUILD_DIR:-$root/build}
. "$root/scripts/arch.sh"

# configure_and_build DIR ARCH BUILD_TYPE TARGET...
configure_and_build() {
    local dir=$1 arch=$2 type=$3
    shift 3
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" \
            -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-exec" >/dev/null
    fi
    local log
    log=$(mktemp)
    if ! cmake --build "$dir" "$@" -- -j"$(nproc)" >"$log" 2>&1; then
        cat "$log"
        rm -f "$log"
        return 1
    fi
    grep -E 'warning|error' "$log" || true
    rm -f "$log"
}

configure_and_build "$build" "$TOVIX_ARCH" RelWithDebInfo ${TOVIX_TARGET:+--target "$TOVIX_TARGET"}
# The program as it ships is 32-bit: build it too where the tests run a 64-bit one.
if [ "$TOVIX_ARCH" != i686 ]; then
    configure_and_build "$build/win32" i686 Release --target tovix
fi
