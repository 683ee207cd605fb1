# The closing engine against bare reference programs that post the close request and wait.
# Sourced by bench/run.sh kill, which has built everything and brought up Wine.
timeout 1200 "$TOVIX_WINE" "$build/tests/bench_kill.exe"
