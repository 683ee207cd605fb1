#!/usr/bin/env bash
# Configures (once) and builds Tovix and its tests into $TOVIX_BUILD_DIR (default ./build).
#   build.sh             builds $TOVIX_TARGET (several names, blank-separated), or everything
#   build.sh configure   only configures the build folders
# Says on one line each stage that has work to do; a build with nothing to do prints nothing.
# A failing step prints its whole output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOVIX_BUILD_DIR:-$root/build}
. "$root/scripts/arch.sh"
mkdir -p "$build"
# Two builds in one folder at once would each rewrite the other's files: one waits for the other.
exec 8>"$build/.build.lock"
flock 8

# Reads ninja's output: the first step line says the build has started, the later ones update
# that line on a terminal; the compiler's own messages are kept in $log.
show_progress() {
    local what=$1 log=$2 line started='' tty='' steps
    [ -t 2 ] && tty=1
    while IFS= read -r line; do
        if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ (.*)$ ]]; then
            case ${BASH_REMATCH[3]} in
            "Re-checking globbed directories"*) continue ;;
            "Re-running CMake"*)
                echo "build: configuring $what again (its CMake files changed)" >&2
                continue
                ;;
            esac
            if [ -z "$started" ]; then
                started=1
                if [ -z "$tty" ]; then
                    steps="${BASH_REMATCH[2]} steps"
                    [ "${BASH_REMATCH[2]}" = 1 ] && steps="1 step"
                    echo "build: compiling $what: $steps" >&2
                fi
            fi
            if [ -n "$tty" ]; then
                printf '\rbuild: compiling %s: %s/%s\033[K' "$what" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" >&2
            fi
        elif [[ $line != "ninja: no work to do." && $line != "-- "* ]]; then
            printf '%s\n' "$line" >>"$log"
        fi
    done
    if [ -n "$started" ] && [ -n "$tty" ]; then
        echo >&2
    fi
}

# configure DIR ARCH BUILD_TYPE
configure() {
    local dir=$1 arch=$2 type=$3
    local toolchain="$root/cmake/mingw-$arch.cmake"
    # A folder made for the other architecture is started afresh: its objects, its Wine prefix
    # and its cache all belong to that one. Its lock files stay: other runs may be waiting on them.
    if [ -f "$dir/CMakeCache.txt" ] &&
        ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$dir/CMakeCache.txt"; then
        find "$dir" -mindepth 1 -maxdepth 1 ! -name '.*.lock' -exec rm -rf {} +
    fi
    if [ ! -f "$dir/build.ninja" ]; then
        echo "build: configuring ${dir#"$root/"}/ ($arch, $type)" >&2
        local log
        log=$(mktemp)
        if ! cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-exec" \
            >"$log" 2>&1; then
            cat "$log" >&2
            rm -f "$log"
            return 1
        fi
        rm -f "$log"
    fi
}

# build_targets DIR ARCH TARGET...: everything when no target is named.
build_targets() {
    local dir=$1 arch=$2
    shift 2
    local log rc=0 what="${dir#"$root/"}/ ($arch)" names=()
    [ $# -gt 0 ] && names=(--target "$@")
    log=$(mktemp)
    cmake --build "$dir" "${names[@]}" -- -j"${TOVIX_JOBS:-$(nproc)}" 2>&1 |
        show_progress "$what" "$log" || rc=$?
    # On failure everything the tools said, else their warnings in full.
    if [ "$rc" -ne 0 ] || grep -q 'warning:' "$log"; then
        cat "$log" >&2
    fi
    rm -f "$log"
    return "$rc"
}

read -r -a targets <<<"${TOVIX_TARGET:-}"
configure "$build" "$TOVIX_ARCH" RelWithDebInfo
# The program as it ships is 32-bit. Where the tests run a 64-bit build, the 32-bit program and
# its tests are still built (not run), so that what only the 32-bit compiler rejects fails here.
if [ "$TOVIX_ARCH" != i686 ]; then
    configure "$build/win32" i686 Release
fi
if [ "${1:-}" = configure ]; then
    # Brought up to date with the CMake files, for ctest to list the tests as they are now.
    build_targets "$build" "$TOVIX_ARCH" build.ninja
    exit 0
fi
build_targets "$build" "$TOVIX_ARCH" "${targets[@]}"
if [ "$TOVIX_ARCH" != i686 ]; then
    build_targets "$build/win32" i686 "${targets[@]}"
fi
