# Sourced: picks the Windows architecture that Wine can run on this machine.
# Tovix is a 32-bit program. Some virtual machines cannot execute 32-bit x86 code at all (the
# 32-bit Wine loader fails with "Exec format error"); there the program and its tests are built
# for x86-64 and run by the 64-bit Wine, and the 32-bit program is still built beside them.
if [ -z "${TOVIX_ARCH:-}" ]; then
    if [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
        TOVIX_ARCH=i686
    else
        TOVIX_ARCH=x86_64
    fi
fi
export TOVIX_ARCH
if [ "$TOVIX_ARCH" = i686 ]; then
    TOVIX_WINE=/usr/lib/wine/wine
    TOVIX_WINESERVER=/usr/lib/wine/wineserver32
    export WINEARCH=win32
else
    TOVIX_WINE=/usr/lib/wine/wine64
    TOVIX_WINESERVER=/usr/lib/wine/wineserver64
    export WINEARCH=win64
    export WINELOADER=$TOVIX_WINE
fi
export WINESERVER=$TOVIX_WINESERVER
