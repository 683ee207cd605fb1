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
    local toolchain="$root/cmake/mingw-$arch.cmake"
    # A folder made for the other architecture is started afresh: its objects, its Wine prefix
    # and its cache all belong to that one.
    if [ -f "$dir/CMakeCache.txt" ] &&
        ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$dir/CMakeCache.txt"; then
        rm -rf "$dir"
    fi
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-exec" >/dev/null
    fi
    local log
    log=$(mktemp)
    if ! cmake --build "$dir" "$@" -- -j"${TOVIX_JOBS:-$(nproc)}" >"$log" 2>&1; then
        cat "$log"
        rm -f "$log"
        return 1
    fi
    grep -E 'warning:|error:' "$log" || true
    rm -f "$log"
}

target=(${TOVIX_TARGET:+--target "$TOVIX_TARGET"})
configure_and_build "$build" "$TOVIX_ARCH" RelWithDebInfo "${target[@]}"
# The program as it ships is 32-bit. Where the tests run a 64-bit build, the 32-bit program and
# its tests are still built (not run), so that what only the 32-bit compiler rejects fails here.
if [ "$TOVIX_ARCH" != i686 ]; then
    configure_and_build "$build/win32" i686 Release "${target[@]}"
fi
