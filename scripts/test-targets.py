#!/usr/bin/env python3
"""Prints the build targets that the tests chosen by ctest's arguments need, blank-separated: the
programs of the build that their commands run (the build adds what those depend on). Prints "all"
when a chosen test runs no program of the build (it reads the build or runs a tool), and nothing
when no test is chosen.

usage: test-targets.py BUILD_DIR [CTEST_ARGS...]
"""
import json
import os
import subprocess
import sys


def main(argv):
    build = os.path.realpath(argv[1])
    try:
        out = subprocess.run(["ctest", "--show-only=json-v1", *argv[2:]], cwd=build, check=True,
                             capture_output=True, text=True).stdout
        tests = json.loads(out[out.index("{"):])["tests"]
        listed = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"], check=True,
                                capture_output=True, text=True).stdout
    except (subprocess.CalledProcessError, ValueError, KeyError):
        # Arguments ctest cannot list by: build everything, and let ctest tell.
        print("all")
        return 0
    known = {line.split(":", 1)[0] for line in listed.splitlines()}
    targets = set()
    for test in tests:
        found = set()
        for arg in test.get("command", []):
            path = os.path.realpath(arg)
            name = os.path.basename(path)[:-4]
            if path.startswith(build + os.sep) and path.endswith(".exe") and name in known:
                found.add(name)
        if not found:
            print("all")
            return 0
        targets |= found
    print(" ".join(sorted(targets)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
