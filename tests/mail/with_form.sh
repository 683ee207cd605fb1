#!/usr/bin/env bash
# Runs a command with the prefix's visual styles on (themed) or off (classic), and puts the
# setting back afterwards. Programs read it when they start.
#   with_form.sh themed|classic COMMAND [ARGS...]
set -euo pipefail
form=$1
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TOVIX_BUILD_DIR:-$root/build}
. "$root/scripts/wine-env.sh"
tovix_wine_up
key='HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager'
before=$(timeout 60 "$TOVIX_WINE" reg query "$key" /v ThemeActive 2>/dev/null | tr -d '\r' |
    awk '/ThemeActive/ {print $NF}' || true)
want=1
[ "$form" = classic ] && want=0
timeout 60 "$TOVIX_WINE" reg add "$key" /v ThemeActive /d "$want" /f >/dev/null 2>&1
restore() {
    if [ -n "$before" ]; then
        timeout 60 "$TOVIX_WINE" reg add "$key" /v ThemeActive /d "$before" /f >/dev/null 2>&1 || true
    else
        timeout 60 "$TOVIX_WINE" reg delete "$key" /v ThemeActive /f >/dev/null 2>&1 || true
    fi
}
trap restore EXIT
"$@"
