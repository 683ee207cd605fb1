#!/usr/bin/env python3
"""Reads the programs of the builds without running them: each one that embeds a manifest (the
program and the test programs that carry its resources) names there its own architecture, for
itself and for the common controls it binds. A 64-bit program bound to the x86 common controls
gets the 32-bit comctl32 on a system that has both, and none of their window classes: its dialogs
open without a single control.

The programs of both architectures must be among those read, so that every machine checks both
builds, whichever one its tests run.

usage: check_manifests.py DIR...   (the .exe files directly in each DIR)
"""
import os
import struct
import sys
import xml.etree.ElementTree as ET

from check_imports import Image

ARCH = {0x14C: "x86", 0x8664: "amd64"}
RT_MANIFEST = 24
PROCESS_MANIFEST = 1  # the manifest the loader reads at process start
NS = "{urn:schemas-microsoft-com:asm.v1}"
CONTROLS = "Microsoft.Windows.Common-Controls"


def entries(img, base, rva):
    """The (id, is_directory, rva) of a resource directory's entries; names have no id."""
    head = img.read(rva, 16)
    if head is None:
        return []
    named, ids = struct.unpack_from("<HH", head, 12)
    out = []
    for i in range(named + ids):
        ident, target = struct.unpack("<II", img.read(rva + 16 + 8 * i, 8))
        out.append((None if ident & 0x80000000 else ident, bool(target & 0x80000000),
                    base + (target & 0x7FFFFFFF)))
    return out


def manifest(img):
    """The process manifest's bytes, None when the image embeds none."""
    base, size = img.dirs[2]
    if not size:
        return None
    for ident, is_dir, rva in entries(img, base, base):
        if ident != RT_MANIFEST or not is_dir:
            continue
        for name, is_dir2, rva2 in entries(img, base, rva):
            if name != PROCESS_MANIFEST or not is_dir2:
                continue
            for _, _, leaf in entries(img, base, rva2):
                data_rva, data_size = struct.unpack("<II", img.read(leaf, 8))
                return img.read(data_rva, data_size)
    return None


def problems_of(img, text):
    want = ARCH.get(img.machine)
    if want is None:
        return ["machine 0x%X is neither x86 nor x86-64" % img.machine]
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        return ["the manifest is no XML: %s" % e]
    problems = []
    own = root.find(NS + "assemblyIdentity")
    controls = [a for a in root.iterfind("%sdependency/%sdependentAssembly/%sassemblyIdentity" % (NS, NS, NS))
                if a.get("name") == CONTROLS]
    if own is None:
        problems.append("the manifest names no identity of its own")
    elif own.get("processorArchitecture") != want:
        problems.append("its identity names %r, the program is %s" % (own.get("processorArchitecture"), want))
    if len(controls) != 1:
        problems.append("the manifest binds the common controls %d times" % len(controls))
    for a in controls:
        if a.get("version") != "6.0.0.0":
            problems.append("the common controls bound are version %r" % a.get("version"))
        if a.get("processorArchitecture") != want:
            problems.append("the common controls bound are %r, the program is %s" %
                            (a.get("processorArchitecture"), want))
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    seen, bad, checked = set(), 0, 0
    for folder in argv[1:]:
        if not os.path.isdir(folder):
            print("no folder %s: build it first" % folder)
            return 1
        for f in sorted(os.listdir(folder)):
            if not f.lower().endswith(".exe"):
                continue
            path = os.path.join(folder, f)
            img = Image(path)
            text = manifest(img)
            if text is None:
                continue
            checked += 1
            seen.add(ARCH.get(img.machine))
            problems = problems_of(img, text)
            if problems:
                bad += 1
                print("%s: %s" % (path, "; ".join(problems)))
    missing = sorted(set(ARCH.values()) - seen)
    if missing:
        print("no program with a manifest for %s among %s" % (", ".join(missing), " ".join(argv[1:])))
        return 1
    print("%d of %d programs with a manifest have problems" % (bad, checked))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
