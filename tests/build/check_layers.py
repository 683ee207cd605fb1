#!/usr/bin/env python3
"""Reads the includes of the program's sources and checks that they point one way:

- each folder includes only the folders below it (the runtime at the bottom, the kit's system
  wing, its window wing, then the subsystems, the program's top at the head);
- nothing but WinMain includes the program's top;
- the closing feature in core (the kill and list routines, their engine, the dialog) is used only
  by the program's top: the subsystems above core call only core's shared base;
- no two files of the program include each other, directly or round a circle (a file and its
  header count as one).

usage: check_layers.py SOURCE_DIR
"""
import os
import re
import sys

BELOW = {
    "rt": set(),
    "kit/sys": {"rt"},
    "kit/ui": {"rt", "kit/sys"},
    "core": {"rt", "kit/sys", "kit/ui"},
    "errors": {"rt", "kit/sys", "kit/ui", "core"},
    "system": {"rt", "kit/sys", "kit/ui", "core"},
    "smtp": {"rt", "kit/sys", "kit/ui", "core"},
    "mail": {"rt", "kit/sys", "kit/ui", "core", "errors", "system", "smtp"},
    "app": {"rt", "kit/sys", "kit/ui", "core", "errors", "system", "smtp", "mail"},
}
# The closing feature's units in core; the rest of core is the base the subsystems share.
CLOSING = {"core/tovix_kill", "core/tovix_engine", "core/tovix_logo"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(rel):
    parts = rel.split("/")
    if len(parts) == 1:
        return ""  # main.cpp
    return "/".join(parts[:2]) if parts[0] == "kit" else parts[0]


def main():
    src = os.path.join(sys.argv[1], "src")
    includes = {}
    for dirpath, _, names in os.walk(src):
        for name in names:
            if name.endswith((".cpp", ".hpp")):
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, src).replace(os.sep, "/")
                with open(path, encoding="latin-1") as f:
                    includes[rel] = INCLUDE.findall(f.read())
    faults = []
    for rel, incs in sorted(includes.items()):
        here = folder_of(rel)
        for inc in incs:
            if inc not in includes:
                continue  # generated (settings) or a system header in quotes
            there = folder_of(inc)
            if there == "app" and here:
                if here != "app":
                    faults.append(f"{rel} includes the program's top {inc}")
            elif here and there != here and there not in BELOW[here]:
                faults.append(f"{rel} ({here}) includes {inc} ({there}), which stands above it")
            elif inc.rsplit(".", 1)[0] in CLOSING and here not in ("core", "app"):
                faults.append(f"{rel} ({here}) includes {inc}, the closing feature that only the top uses")

    # A file and its header are one unit; a circle of units is a circle of calls.
    unit = lambda rel: rel.rsplit(".", 1)[0]
    edges = {}
    for rel, incs in includes.items():
        edges.setdefault(unit(rel), set()).update(unit(i) for i in incs if i in includes and unit(i) != unit(rel))
    state = {}

    def visit(u, path):
        state[u] = 1
        for v in sorted(edges.get(u, ())):
            if state.get(v) == 1:
                faults.append("circle: " + " -> ".join(path[path.index(v):] + [v]))
            elif v not in state:
                visit(v, path + [v])
        state[u] = 2

    for u in sorted(edges):
        if u not in state:
            visit(u, [u])
    for f in faults:
        print(f)
    print(f"{len(includes)} files read, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
