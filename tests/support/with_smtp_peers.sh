#!/usr/bin/env bash
# Runs a command with the tests' SMTP peers up (tests/support/smtpserver.py): the command finds
# the peers' control port in TOVIX_SMTPREC. The peers stop when the command ends.
#   with_smtp_peers.sh COMMAND [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
/usr/bin/python3 -W ignore "$here/smtpserver.py" --port-file "$dir/port" --max-seconds 1200 </dev/null >"$dir/log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
for _ in $(seq 100); do [ -s "$dir/port" ] && break; sleep 0.1; done
if [ ! -s "$dir/port" ]; then
    echo "with_smtp_peers: the SMTP peers did not start" >&2
    cat "$dir/log" >&2
    exit 1
fi
export TOVIX_SMTPREC=$(cat "$dir/port")
rc=0
"$@" || rc=$?
if [ -s "$dir/log" ]; then
    echo "--- SMTP peers' output ---" >&2
    cat "$dir/log" >&2
fi
exit $rc
