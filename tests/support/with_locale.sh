#!/usr/bin/env bash
# Runs a Win32 program under the project's Wine in the Unix locale given, so that it gets that
# locale's ANSI code page (ru_RU.UTF-8: 1251). Wine takes the code page from the program's own
# process, and converts file names with the locale's charset, so the locale is made for glibc
# (once, in the build folder) from the sources of Debian's locales package. The session is
# joined in the usual locale; only the program runs in this one.
#   with_locale.sh LOCALE PROGRAM [ARGS...]
set -euo pipefail
locale=$1
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TOVIX_BUILD_DIR:-$root/build}
dir=$build/locales
if [ ! -e "$dir/$locale/LC_CTYPE" ]; then
    mkdir -p "$dir"
    tmp=$(mktemp -d "$dir/.make.XXXXXX")
    if ! out=$(localedef -i "${locale%%.*}" -f "${locale#*.}" "$tmp/$locale" 2>&1); then
        echo "with_locale: the locale $locale could not be made" >&2
        echo "$out" >&2
        rm -rf "$tmp"
        exit 1
    fi
    mv -T "$tmp/$locale" "$dir/$locale" 2>/dev/null || true # another run may have made it meanwhile
    rm -rf "$tmp"
fi
. "$root/scripts/wine-env.sh"
tovix_wine_up --no-join
exec env LOCPATH="$dir" LC_ALL="$locale" timeout -k 5 "${TOVIX_WINE_TIMEOUT:-600}" "$TOVIX_WINE" "$@"
