#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and run Tovix under Wine.
# Idempotent: when everything is present it only checks and returns, silently.
set -euo pipefail

pkgs=(wine wine32:i386 wine64 mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix cmake
    ninja-build xvfb xauth imagemagick python3 python3-aiosmtpd curl googletest x11-utils fonts-wine clang-format
    locales)

# One query for all: the installed ones come back as "name ii" (a foreign one as "name:arch ii",
# and so does a native one that can be installed for several architectures at once).
declare -A installed
native=$(dpkg --print-architecture)
while read -r name state; do
    [ "$state" = ii ] && installed[${name%:"$native"}]=1
done < <(dpkg-query -W -f='${binary:Package} ${db:Status-Abbrev}\n' "${pkgs[@]}" 2>/dev/null || true)
need=()
for p in "${pkgs[@]}"; do
    [ -n "${installed[$p]:-}" ] || need+=("$p")
done

if [ ${#need[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: missing packages (${need[*]}); run as root to install them" >&2
        exit 1
    fi
    echo "setup: installing ${need[*]} (takes a few minutes)" >&2
    export DEBIAN_FRONTEND=noninteractive
    log=$(mktemp)
    add_i386() { dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386; }
    if ! { add_i386 && apt-get update -qq && apt-get install -y -qq --no-install-recommends "${need[@]}"; } \
        >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "setup: installing the packages failed" >&2
        exit 1
    fi
    rm -f "$log"
fi
