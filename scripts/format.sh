#!/usr/bin/env bash
# Formats the project's C++ files with clang-format and the project's .clang-format.
#   format.sh          rewrites every file that differs
#   format.sh --check  changes nothing; names each file that differs and fails when there is one
# Debian 12's clang-format (version 14) is the one the tree is formatted with: another version
# lays out some lines otherwise, so it is refused.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
check=''
[ "${1:-}" = --check ] && check=1

tool=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$tool" ]; then
    echo "format: clang-format is missing (scripts/setup.sh installs it)" >&2
    exit 1
fi
if ! "$tool" --version | grep -q 'version 14\.'; then
    echo "format: $("$tool" --version) is not clang-format 14, which the tree is formatted with" >&2
    exit 1
fi

# The tracked files in a checkout, else every one below the source folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.hpp')
else
    mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.hpp' | sort)
fi

differ=0
for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    if [ -n "$check" ]; then
        if ! "$tool" --style=file "$f" | cmp -s - "$f"; then
            echo "format: $f differs from clang-format's layout" >&2
            differ=$((differ + 1))
        fi
    else
        "$tool" -i --style=file "$f"
    fi
done
if [ "$differ" -gt 0 ]; then
    echo "format: $differ file(s) to format: run scripts/format.sh" >&2
    exit 1
fi
