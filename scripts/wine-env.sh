# Sourced: sets up the project's own 32-bit Wine prefix, a display and a lasting wineserver.
# Expects $build. Safe to source again: what exists is reused.
. "$(dirname "${BASH_SOURCE[0]}")/arch.sh"
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko install prompts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

tovix_start_display() {
    if [ -n "${DISPLAY:-}" ]; then return; fi
    if [ -f "$build/xvfb.display" ] && kill -0 "$(cat "$build/xvfb.pid" 2>/dev/null)" 2>/dev/null; then
        export DISPLAY=$(cat "$build/xvfb.display"); return
    fi
    local n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! >"$build/xvfb.pid"
    echo ":$n" >"$build/xvfb.display"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    export DISPLAY=":$n"
}

tovix_prefix() {
    if [ ! -f "$WINEPREFIX/.tovix-ready" ]; then
        mkdir -p "$WINEPREFIX"
        timeout 300 "$TOVIX_WINE" wineboot -i >/dev/null 2>&1 || true
        # GUI work runs inside a virtual desktop: windows are destroyed there in milliseconds.
        timeout 60 "$TOVIX_WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
        timeout 60 "$TOVIX_WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
        # No crash dialog.
        timeout 60 "$TOVIX_WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
        timeout 60 "$TOVIX_WINESERVER" -w
        # The 64-bit Wine does not find its own TrueType fonts (Marlett draws the caption
        # buttons); they are found in the prefix's font folder.
        cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
        touch "$WINEPREFIX/.tovix-ready"
    fi
}

tovix_wine_up() {
    tovix_start_display
    tovix_prefix
    local dir
    dir=/tmp/.wine-$(id -u)/server-$(printf '%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
    if [ ! -S "$dir/socket" ]; then
        # A lasting wineserver spares every Wine start its own server start.
        "$TOVIX_WINESERVER" -p </dev/null >/dev/null 2>&1 &
        # The session's services and desktop start with the first program and keep its output
        # open: start them here, away from any test's output.
        timeout 120 "$TOVIX_WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
    fi
}

tovix_wine_down() {
    "$TOVIX_WINESERVER" -k >/dev/null 2>&1 || true
    if [ -f "$build/xvfb.pid" ]; then
        kill "$(cat "$build/xvfb.pid")" 2>/dev/null || true
        rm -f "$build/xvfb.pid" "$build/xvfb.display"
    fi
}
