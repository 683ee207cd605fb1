#!/usr/bin/env bash
# The DATA step of a 30 MB message: Tovix's SMTP client under Wine against curl (native), both
# to the same loopback sink, in one run; then the client's processor time under a slow reader.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/prepare.sh"
trap tovix_wine_down EXIT
msg="$build/bench_message.eml"
# 30 MB in SMTP form: CR LF lines, none beginning with a dot, so both clients send the same bytes.
/usr/bin/python3 - "$msg" <<'PY'
import sys
line = b"VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZyAwMTIzNDU2Nzg5IEFC\r\n"
with open(sys.argv[1], "wb") as f:
    f.write(b"From: from@x.test\r\nTo: to@x.test\r\nSubject: bench\r\n\r\n")
    f.write(line * (30 * 1000 * 1000 // len(line)))
PY
"$root/tests/support/with_smtp_peers.sh" bash -c '
    set -euo pipefail
    ask() { /usr/bin/python3 -c "import socket,sys; s=socket.create_connection((\"127.0.0.1\", int(sys.argv[1]))); s.sendall(sys.argv[2].encode()+b\"\n\"); print(s.makefile().readline().strip())" "$TOVIX_SMTPREC" "$1"; }
    msg=$1 exe=$2 wine=$3
    sink=$(ask "OPEN {\"record\": false}" | cut -d" " -f2)
    best=999999
    for i in 1 2 3; do
        t0=$(date +%s%N)
        curl -s "smtp://127.0.0.1:$sink" --mail-from from@x.test --mail-rcpt to@x.test -T "$msg"
        ms=$(( ($(date +%s%N) - t0) / 1000000 ))
        echo "curl_run_ms=$ms"
        [ "$ms" -lt "$best" ] && best=$ms
    done
    echo "curl_best_ms=$best"
    out=$(timeout 600 "$wine" "$exe" "Z:${msg//\//\\}" "$sink")
    echo "$out"
    tb=$(echo "$out" | sed -n "s/^tovix_best_ms=//p")
    read -r sm sc < <(echo "$out" | sed -n "s/^slow_ms=\([0-9]*\) slow_cpu_ms=\([0-9]*\)/\1 \2/p")
    /usr/bin/python3 -c "import sys; t,c,sm,sc=map(int,sys.argv[1:]); print(\"ratio tovix/curl (30 MB DATA step, best of 3): %.2f\" % (t/max(c,1))); print(\"slow reader: processor time %.1f%% of elapsed (%d of %d ms)\" % (100*sc/max(sm,1), sc, sm))" "$tb" "$best" "$sm" "$sc"
' bench "$msg" "$build/tests/smtp_bench.exe" "$TOVIX_WINE"
