# The DATA step of a 30 MB message: Tovix's SMTP client under Wine against a bare Winsock sender
# of the bench's own under the same Wine (the fair reference: connect, then blocking send of the
# same bytes in large pieces), both to the same loopback sink; curl (native) beside them. Then
# the memory one dialogue takes for a 3 MB and a 30 MB message, and the client's processor time
# under a slow reader.
# Sourced by bench/run.sh smtp, which has built everything and brought up Wine.
trap tovix_wine_down EXIT
big="$build/bench_message.eml" small="$build/bench_message_3mb.eml"
# In SMTP form: CR LF lines, none beginning with a dot, so every client sends the same bytes.
/usr/bin/python3 - "$big" "$small" <<'PY'
import sys
line = b"VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZyAwMTIzNDU2Nzg5IEFC\r\n"
for path, mb in ((sys.argv[1], 30), (sys.argv[2], 3)):
    with open(path, "wb") as f:
        f.write(b"From: from@x.test\r\nTo: to@x.test\r\nSubject: bench\r\n\r\n")
        f.write(line * (mb * 1000 * 1000 // len(line)))
PY
# The processor time of this prefix's wineserver (ticks), which the programs' own counters miss;
# it works in the folder named after the prefix's device and inode.
server_dir=server-$(printf '%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
server_pid=""
for p in /proc/[0-9]*; do
    case "$(cat "$p/comm" 2>/dev/null)" in wineserver*) ;; *) continue ;; esac
    [ "$(basename "$(readlink "$p/cwd" 2>/dev/null)")" = "$server_dir" ] && server_pid=${p#/proc/}
done
export server_pid
"$root/tests/support/with_smtp_peers.sh" bash -c '
    set -euo pipefail
    ask() { /usr/bin/python3 -c "import socket,sys; s=socket.create_connection((\"127.0.0.1\", int(sys.argv[1]))); s.sendall(sys.argv[2].encode()+b\"\n\"); print(s.makefile().readline().strip())" "$TOVIX_SMTPREC" "$1"; }
    server_ticks() { [ -n "$server_pid" ] && awk "{print \$14 + \$15}" "/proc/$server_pid/stat" || echo 0; }
    big=$1 small=$2 tests=$3 wine=$4
    win() { echo "Z:${1//\//\\}"; }
    sink=$(ask "OPEN {\"record\": false}" | cut -d" " -f2)
    best=999999
    for i in 1 2 3; do
        t0=$(date +%s%N)
        curl -s "smtp://127.0.0.1:$sink" --mail-from from@x.test --mail-rcpt to@x.test -T "$big"
        ms=$(( ($(date +%s%N) - t0) / 1000000 ))
        echo "curl_run_ms=$ms"
        [ "$ms" -lt "$best" ] && best=$ms
    done
    echo "curl_best_ms=$best"
    s0=$(server_ticks)
    bare=$(timeout 600 "$wine" "$tests/bare_send.exe" "$(win "$big")" "$sink" 3)
    s1=$(server_ticks)
    echo "$bare"
    echo "bare_wineserver_ticks=$((s1 - s0))"
    # The same sender with the client'"'"'s largest send call (32350 bytes): what the cap alone costs.
    bare_capped=$(timeout 600 "$wine" "$tests/bare_send.exe" "$(win "$big")" "$sink" 3 32350)
    echo "capped: $bare_capped"
    # ... and in the notification mode of the client'"'"'s socket (non-blocking, events to a window).
    bare_notify=$(timeout 600 "$wine" "$tests/bare_send.exe" "$(win "$big")" "$sink" 3 32350 notify)
    echo "capped, notification mode: $bare_notify"
    s0=$(server_ticks)
    out=$(timeout 600 "$wine" "$tests/smtp_bench.exe" "$(win "$big")" "$sink")
    s1=$(server_ticks)
    echo "$out"
    echo "tovix_wineserver_ticks=$((s1 - s0)) (three dialogues and the slow reader)"
    mem_small=$(timeout 600 "$wine" "$tests/smtp_bench.exe" "$(win "$small")" "$sink" memory)
    echo "3 MB: $mem_small"
    mem_big=$(timeout 600 "$wine" "$tests/smtp_bench.exe" "$(win "$big")" "$sink" memory)
    echo "30 MB: $mem_big"
    echo "reply assembly, one byte per read (cost per byte, a 4000-byte line against a 400-byte one; goal: near 1): $(timeout 120 "$wine" "$tests/smtp_bench.exe" assembly)"
    val() { echo "$2" | sed -n "s/.*$1=\([0-9]*\).*/\1/p"; }
    /usr/bin/python3 -c "
import sys
t, tc, b, bc, k, kc, a, ac, c, ms, mb, bs, bb, sm, sc = map(int, sys.argv[1:])
print(\"DATA step of 30 MB, best of 3: tovix %d ms (processor %d ms), bare Winsock sender %d ms (processor %d ms), curl (native, whole dialogue) %d ms\" % (t, tc, b, bc, c))
print(\"ratio tovix/bare sender: time %.2f, processor time %.2f (goal: at most 1.2)\" % (t / max(b, 1), tc / max(bc, 1)))
print(\"bare sender with sends of at most 32350 bytes: %d ms (processor %d ms); tovix against it: time %.2f, processor time %.2f\" % (k, kc, t / max(k, 1), tc / max(kc, 1)))
print(\"... and in the notification mode of the client socket: %d ms (processor %d ms); tovix against it: time %.2f, processor time %.2f\" % (a, ac, t / max(a, 1), tc / max(ac, 1)))
print(\"memory one dialogue adds to the text its caller holds: 3 MB message %.1f MB, 30 MB message %.1f MB; beyond the copy of the text it keeps (%.1f and %.1f MB): %.1f and %.1f MB\" % (ms / 1024, mb / 1024, bs / 1024, bb / 1024, (ms - bs) / 1024, (mb - bb) / 1024))
print(\"slow reader: processor time %.1f%% of elapsed (%d of %d ms)\" % (100 * sc / max(sm, 1), sc, sm))
" "$(val tovix_data_best_ms "$out")" "$(val tovix_data_best_cpu_ms "$out")" "$(val bare_best_ms "$bare")" \
      "$(val bare_best_cpu_ms "$bare")" "$(val bare_best_ms "$bare_capped")" "$(val bare_best_cpu_ms "$bare_capped")" \
      "$(val bare_best_ms "$bare_notify")" "$(val bare_best_cpu_ms "$bare_notify")" "$best" "$(val dialogue_kb "$mem_small")" "$(val dialogue_kb "$mem_big")" \
      "$(val body_kb "$mem_small")" "$(val body_kb "$mem_big")" "$(val slow_ms "$out")" "$(val slow_cpu_ms "$out")"
' bench "$big" "$small" "$build/tests" "$TOVIX_WINE"
rm -f "$big" "$small"
