# Sourced by test scripts that need a Wine session of their own: a copy of the build's prefix,
# removed on exit. Expects $root and $build; takes the copy's name suffix as $1.
. "$root/scripts/arch.sh"
export TOVIX_WINE TOVIX_WINESERVER
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX="$build/wineprefix-$1"
rm -rf "$WINEPREFIX"
cp -a "$build/wineprefix" "$WINEPREFIX"
trap '"$TOVIX_WINESERVER" -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
