# Sourced by the project's commands: installs what is missing, builds ($TOVIX_TARGET, or
# everything), and brings up the Wine prefix, the display and the wineserver. Expects $root; sets
# $build.
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${TOVIX_BUILD_DIR:-$root/build}
. "$root/scripts/wine-env.sh"
tovix_wine_up
