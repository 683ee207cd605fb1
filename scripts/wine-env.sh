# Sourced: sets up the project's own Wine prefix, a display and a lasting wineserver, shared by
# every run that uses the build folder. Expects $build. Safe to source again: what exists is reused.
#   tovix_wine_up     joins the session, starting what is missing (says so on one line each)
#   tovix_wine_down   leaves it; the last run to leave ends the wineserver and the Xvfb display
. "$(dirname "${BASH_SOURCE[0]}")/arch.sh"
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko install prompts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# The runs that use the session: one file per process, named by its id and holding its start
# time, so that the entry of a run that died without leaving is known as such.
tovix_users=$build/.wine-session
# The session's changes are made by one run at a time, under this lock (descriptor 9). The
# processes started meanwhile get neither it nor the build's lock (8): a lasting one would hold it.
tovix_lock=$build/.wine-session.lock

tovix_start_time() { awk '{print $22}' "/proc/$1/stat" 2>/dev/null; }

tovix_session_lock() {
    mkdir -p "$tovix_users"
    exec 9>"$tovix_lock"
    if ! flock -w 900 9; then
        echo "wine: the Wine session of $build stayed locked by another run" >&2
        return 1
    fi
}

tovix_session_unlock() {
    flock -u 9
    exec 9>&-
}

tovix_start_display() {
    if [ -n "${DISPLAY:-}" ]; then return; fi
    if [ -f "$build/xvfb.display" ] && kill -0 "$(cat "$build/xvfb.pid" 2>/dev/null)" 2>/dev/null; then
        export DISPLAY=$(cat "$build/xvfb.display"); return
    fi
    local n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 8>&- 9>&- &
    echo $! >"$build/xvfb.pid"
    echo ":$n" >"$build/xvfb.display"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    export DISPLAY=":$n"
}

tovix_server_socket() {
    echo "/tmp/.wine-$(id -u)/server-$(printf '%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))/socket"
}

tovix_reg() { timeout 60 "$TOVIX_WINE" reg add "$@" /f </dev/null >/dev/null 2>&1 8>&- 9>&-; }

# The prefix's settings come in steps; its marker file holds the last step made (empty: the first),
# so that a prefix made before a step gets only that step.
tovix_prefix() {
    local marker=$WINEPREFIX/.tovix-ready step=0 had_server=''
    if [ -f "$marker" ]; then
        step=$(cat "$marker")
        step=${step:-1}
    fi
    [ "$step" -ge 2 ] && return
    if [ "$step" -lt 1 ]; then
        echo "wine: making the Wine prefix ${WINEPREFIX#"${root:-}/"} (takes a minute)" >&2
        mkdir -p "$WINEPREFIX"
        timeout 300 "$TOVIX_WINE" wineboot -i </dev/null >/dev/null 2>&1 8>&- 9>&- || true
        # GUI work runs inside a virtual desktop: windows are destroyed there in milliseconds.
        tovix_reg 'HKCU\Software\Wine\Explorer' /v Desktop /d Default
        tovix_reg 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768
        # No crash dialog.
        tovix_reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
        # The 64-bit Wine does not find its own TrueType fonts (Marlett draws the caption
        # buttons); they are found in the prefix's font folder.
        cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    else
        echo "wine: mapping .txt files to Notepad in the Wine prefix" >&2
        [ -S "$(tovix_server_socket)" ] && had_server=1
    fi
    # Opening a text file starts Notepad, as on Windows (Wine maps no program to ".txt").
    tovix_reg 'HKCR\.txt' /ve /d txtfile
    tovix_reg 'HKCR\txtfile\shell\open\command' /ve /d 'notepad.exe "%1"'
    # The registry reaches the prefix's files when the server ends; a lasting one of another run
    # keeps it until then.
    [ -n "$had_server" ] || timeout 60 "$TOVIX_WINESERVER" -w 8>&- 9>&-
    echo 2 >"$marker"
}

# Runs the command and says MESSAGE when it takes more than two seconds: a quick stage stays silent.
tovix_say_if_slow() {
    local message=$1 timer rc=0
    shift
    (
        sleep 2 >/dev/null 2>&1
        echo "$message" >&2
    ) 8>&- 9>&- &
    timer=$!
    "$@" || rc=$?
    kill "$timer" 2>/dev/null || true
    wait "$timer" 2>/dev/null || true
    return "$rc"
}

tovix_start_server() {
    # A lasting wineserver spares every Wine start its own server start.
    "$TOVIX_WINESERVER" -p </dev/null >/dev/null 2>&1 8>&- 9>&- &
    # The session's services and desktop start with the first program and keep its output open:
    # start them here, away from any test's output.
    timeout 120 "$TOVIX_WINE" cmd /c exit </dev/null >/dev/null 2>&1 8>&- 9>&- || true
}

# tovix_wine_up [--no-join]: a caller that never calls tovix_wine_down (a program run inside
# another's session) does not join.
tovix_wine_up() {
    tovix_session_lock
    tovix_start_display
    tovix_prefix
    if [ ! -S "$(tovix_server_socket)" ]; then
        tovix_say_if_slow "wine: starting the Wine session on display $DISPLAY" tovix_start_server
    fi
    [ "${1:-}" = --no-join ] || tovix_start_time $$ >"$tovix_users/$$"
    tovix_session_unlock
}

tovix_wine_down() {
    tovix_session_lock || return 0
    rm -f "$tovix_users/$$"
    local f pid left=''
    for f in "$tovix_users"/*; do
        [ -e "$f" ] || continue
        pid=${f##*/}
        if [ "$(tovix_start_time "$pid")" = "$(cat "$f")" ]; then
            left=1
        else
            rm -f "$f"
        fi
    done
    if [ -z "$left" ]; then
        "$TOVIX_WINESERVER" -k >/dev/null 2>&1 || true
        timeout 30 "$TOVIX_WINESERVER" -w >/dev/null 2>&1 || true
        if [ -f "$build/xvfb.pid" ]; then
            kill "$(cat "$build/xvfb.pid")" 2>/dev/null || true
            rm -f "$build/xvfb.pid" "$build/xvfb.display"
        fi
    fi
    tovix_session_unlock
}
