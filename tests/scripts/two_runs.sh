#!/usr/bin/env bash
# Two ./run.sh at once, as from two terminals: while the first shows the dialog, a second one runs
# UNINSTALL and ends. The first one's program, its Wine session and its display stay: its dialog
# still answers, and each run.sh returns its own program's exit code.
#   two_runs.sh TOVIX.exe GUIDRIVE.exe   (the programs the runs need, built by the test's build)
set -euo pipefail
guidrive=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TOVIX_BUILD_DIR:-$root/build}
. "$root/scripts/wine-env.sh"
tovix_wine_up
out=$(mktemp -d)
first=
finish() {
    if [ -n "$first" ] && kill -0 "$first" 2>/dev/null; then
        drive escape "Tovix - GUI Dialog" || kill "$first" 2>/dev/null || true
        wait "$first" 2>/dev/null || true
    fi
    rm -rf "$out"
    tovix_wine_down
}
trap finish EXIT
drive() { timeout 60 "$TOVIX_WINE" "$guidrive" "$@" </dev/null; }
fail() {
    echo "two_runs: $*" >&2
    for f in "$out"/*; do
        echo "--- output of the $(basename "$f") run.sh ---" >&2
        cat "$f" >&2
    done
    exit 1
}

"$root/run.sh" </dev/null >"$out/first" 2>&1 &
first=$!
drive wait "Tovix - GUI Dialog" || fail "the first run showed no dialog"

rc=0
"$root/run.sh" UNINSTALL </dev/null >"$out/second" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "the second run returned $rc, not 0"
kill -0 "$first" 2>/dev/null || fail "the first run ended with the second one"

drive wait "Tovix - GUI Dialog" || fail "the first run's dialog is gone after the second run"
drive escape "Tovix - GUI Dialog" || fail "the first run's dialog does not answer"
for _ in $(seq 100); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
kill -0 "$first" 2>/dev/null && fail "the first run did not end on Escape"
rc=0
wait "$first" || rc=$?
first=
[ "$rc" -eq 0 ] || fail "the first run returned $rc, not 0"
echo "two_runs: both runs returned 0, the first one after the second had ended"
