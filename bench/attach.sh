# A 30 MB attachment: Tovix's SMTP client under Wine against curl (native, -F with base64), both
# to the same loopback sink in one run; then Tovix's peak memory for a 3 MB and a 30 MB file.
# Sourced by bench/run.sh attach, which has built everything and brought up Wine.
trap tovix_wine_down EXIT
dir="$build/bench_attach"
mkdir -p "$dir"
head -c 30000000 /dev/urandom >"$dir/big.bin"
head -c 3000000 /dev/urandom >"$dir/small.bin"
# The same attachment already encoded, as one message file: what curl -T sends as it stands.
/usr/bin/python3 - "$dir/big.bin" "$dir/big.eml" <<'PY'
import base64, sys
data = base64.b64encode(open(sys.argv[1], "rb").read())
with open(sys.argv[2], "wb") as f:
    f.write(b'Subject: bench\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary="b"\r\n\r\n'
            b'--b\r\nContent-Type: text/plain\r\n\r\nThe file.\r\n--b\r\n'
            b'Content-Type: application/octet-stream; name="big.bin"\r\nContent-Transfer-Encoding: base64\r\n\r\n')
    for i in range(0, len(data), 76):
        f.write(data[i:i + 76] + b"\r\n")
    f.write(b"\r\n--b--\r\n")
PY
"$root/tests/support/with_smtp_peers.sh" bash -c '
    set -euo pipefail
    ask() { /usr/bin/python3 -c "import socket,sys; s=socket.create_connection((\"127.0.0.1\", int(sys.argv[1]))); s.sendall(sys.argv[2].encode()+b\"\n\"); print(s.makefile().readline().strip())" "$TOVIX_SMTPREC" "$1"; }
    dir=$1 exe=$2 wine=$3
    sink=$(ask "OPEN {\"record\": false}" | cut -d" " -f2)
    win() { echo "Z:${1//\//\\}"; }
    best=999999
    for i in 1 2 3; do
        t0=$(date +%s%N)
        curl -s "smtp://127.0.0.1:$sink" --mail-from from@x.test --mail-rcpt to@x.test \
            -H "Subject: bench" -F "=The file." -F "=@$dir/big.bin;encoder=base64"
        ms=$(( ($(date +%s%N) - t0) / 1000000 ))
        echo "curl_run_ms=$ms"
        [ "$ms" -lt "$best" ] && best=$ms
    done
    echo "curl_best_ms=$best"
    best_t=999999
    for i in 1 2 3; do
        t0=$(date +%s%N)
        curl -s "smtp://127.0.0.1:$sink" --mail-from from@x.test --mail-rcpt to@x.test -T "$dir/big.eml"
        ms=$(( ($(date +%s%N) - t0) / 1000000 ))
        echo "curl_T_run_ms=$ms"
        [ "$ms" -lt "$best_t" ] && best_t=$ms
    done
    out=$(timeout 600 "$wine" "$exe" "$(win "$dir/big.bin")" "$sink" 3)
    echo "$out"
    tb=$(echo "$out" | sed -n "s/^tovix_best_ms=//p")
    big=$(echo "$out" | sed -n "s/.*end_peak_working_set_kb=\([0-9]*\).*/\1/p")
    small_out=$(timeout 600 "$wine" "$exe" "$(win "$dir/small.bin")" "$sink" 1)
    echo "$small_out"
    small=$(echo "$small_out" | sed -n "s/.*end_peak_working_set_kb=\([0-9]*\).*/\1/p")
    one_big=$(timeout 600 "$wine" "$exe" "$(win "$dir/big.bin")" "$sink" 1)
    echo "$one_big"
    big1=$(echo "$one_big" | sed -n "s/.*end_peak_working_set_kb=\([0-9]*\).*/\1/p")
    /usr/bin/python3 -c "import sys; t,c,ct,s,b=map(int,sys.argv[1:]); print(\"ratio tovix/curl -F (30 MB attachment, best of 3): %.2f (%d ms / %d ms)\" % (t/max(c,1), t, c)); print(\"ratio tovix/curl -T of the message already encoded: %.2f (%d ms)\" % (t/max(ct,1), ct)); print(\"peak working set, one dialogue: 3 MB file %.1f MB, 30 MB file %.1f MB, difference %.1f MB\" % (s/1024, b/1024, (b-s)/1024))" "$tb" "$best" "$best_t" "$small" "$big1"
' bench "$dir" "$build/tests/attach_bench.exe" "$TOVIX_WINE"
rm -rf "$dir"
