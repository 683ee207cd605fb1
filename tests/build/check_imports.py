#!/usr/bin/env python3
"""Reads the 32-bit binaries of a build without running them and checks what only running them
as 32-bit code would otherwise show:

- every slot of a library loaded at its first call holds the address of an executable stub that
  loads that very slot's address and jumps to a tail that pushes the library's descriptor and
  calls the delay helper (one helper for the whole binary), so that the first call loads the
  library instead of jumping to whatever the slot holds;
- every imported name, loaded at start or at the first call, is exported by the 32-bit DLL of
  that name that Wine ships, so that the loader or the first call finds it;
- a DLL of the build exports its functions under their plain names;
- the program itself loads only the libraries every run needs at start.

usage: check_imports.py BUILD_DIR [WINE_DLL_DIR]
"""
import os
import re
import struct
import sys

START_LIBS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "ole32.dll", "msvcrt.dll"}
EXEC = 0x20000000
CODE = 0x00000020
DELAY_LIBS = {"ws2_32.dll", "oleaut32.dll", "comctl32.dll", "iphlpapi.dll"}
# jmp *slot ; mov eax, slot ; jmp tail: the form of a delay-load stub
STUB = re.compile(rb"\xFF\x25(.{4})\xB8(.{4})\xE9", re.S)


class Image:
    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"MZ":
            raise ValueError("not a PE file")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        self.machine, nsec, _, _, _, optsize, _ = struct.unpack_from("<HHIIIHH", d, pe + 4)
        opt = pe + 24
        magic = struct.unpack_from("<H", d, opt)[0]
        self.pe32 = magic == 0x10B
        if self.pe32:
            self.base = struct.unpack_from("<I", d, opt + 28)[0]
            dirs = opt + 96
        else:
            self.base = struct.unpack_from("<Q", d, opt + 24)[0]
            dirs = opt + 112
        self.dirs = [struct.unpack_from("<II", d, dirs + 8 * i) for i in range(16)]
        self.sections = []
        sec = opt + optsize
        for i in range(nsec):
            name, vsize, va, rsize, roff = struct.unpack_from("<8sIIII", d, sec + 40 * i)
            chars = struct.unpack_from("<I", d, sec + 40 * i + 36)[0]
            self.sections.append((name.rstrip(b"\0").decode("latin-1"), va, max(vsize, rsize), rsize,
                                  roff, chars))

    def section_of(self, rva):
        for s in self.sections:
            if s[1] <= rva < s[1] + s[2]:
                return s
        return None

    def offset(self, rva):
        s = self.section_of(rva)
        if s is None or rva - s[1] >= s[3]:
            return None
        return s[4] + rva - s[1]

    def read(self, rva, n):
        off = self.offset(rva)
        if off is None or off + n > len(self.data):
            return None
        return self.data[off:off + n]

    def u32(self, rva):
        b = self.read(rva, 4)
        return None if b is None else struct.unpack("<I", b)[0]

    def cstr(self, rva, limit=512):
        off = self.offset(rva)
        if off is None:
            return None
        end = self.data.find(b"\0", off, off + limit)
        return None if end < 0 else self.data[off:end].decode("latin-1")

    def executable(self, rva):
        s = self.section_of(rva)
        return s is not None and bool(s[5] & (EXEC | CODE))

    def thunks(self, rva):
        """Entries of a name table: (index, name or '#ordinal')."""
        size = 4 if self.pe32 else 8
        flag = 1 << (size * 8 - 1)
        out = []
        while True:
            b = self.read(rva + size * len(out), size)
            if b is None:
                raise ValueError("name table runs out of the image at RVA %#x" % rva)
            v = int.from_bytes(b, "little")
            if v == 0:
                return out
            if v & flag:
                out.append("#%d" % (v & 0xFFFF))
            else:
                name = self.cstr(v + 2)
                if name is None:
                    raise ValueError("import name outside the image at RVA %#x" % v)
                out.append(name)

    def imports(self):
        """Libraries loaded at start: {dll: [names]}."""
        rva, size = self.dirs[1]
        out = {}
        if not rva:
            return out
        i = 0
        while True:
            desc = self.read(rva + 20 * i, 20)
            if desc is None:
                raise ValueError("import directory outside the image")
            ilt, _, _, name, iat = struct.unpack("<IIIII", desc)
            if not (ilt or name or iat):
                return out
            out.setdefault(self.cstr(name).lower(), []).extend(self.thunks(ilt or iat))
            i += 1

    def delay_descriptors(self):
        """The GNU linker leaves the delay-import directory empty, so the descriptors are found by
        their form: attributes 1 (relative addresses), a DLL name, handle, address and name tables
        inside the image, nothing bound."""
        found = []
        for name, va, _, rsize, roff, _ in self.sections:
            blob = self.data[roff:roff + rsize]
            pos = blob.find(b"\x01\0\0\0")
            while pos >= 0:
                if pos % 4 == 0 and pos + 32 <= len(blob):
                    f = struct.unpack_from("<8I", blob, pos)
                    if f[5] == f[6] == f[7] == 0 and all(self.section_of(x) for x in f[1:5]):
                        dll = self.cstr(f[1], 64)
                        if dll and dll.lower().endswith(".dll") and dll.isprintable():
                            found.append((va + pos, dll, f[2], f[3], f[4]))
                pos = blob.find(b"\x01\0\0\0", pos + 1)
        return found


def rel32(img, rva):
    return struct.unpack("<i", img.read(rva, 4))[0]


def check_delay_slots(img, problems):
    """Returns {dll: [names]} of the delayed imports; adds a line to problems per bad slot."""
    delayed = {}
    helpers = set()
    for desc, dll, _, iat, int_ in img.delay_descriptors():
        names = img.thunks(int_)
        delayed.setdefault(dll.lower(), []).extend(names)
        for i, fn in enumerate(names):
            slot = iat + 4 * i
            where = "%s!%s (slot %#x)" % (dll, fn, img.base + slot)
            va = img.u32(slot)
            if not va:
                problems.append("%s: the slot holds 0: the first call jumps to address 0" % where)
                continue
            stub = va - img.base
            code = img.read(stub, 10) if img.executable(stub) else None
            # mov eax, <this slot> ; jmp <tail>
            if not code or code[0] != 0xB8 or code[5] != 0xE9 or \
                    struct.unpack_from("<I", code, 1)[0] != img.base + slot:
                problems.append("%s: the slot points at %#x, which is no stub of this slot" % (where, va))
                continue
            tail = stub + 10 + rel32(img, stub + 6)
            code = img.read(tail, 16) if img.executable(tail) else None
            # push ecx ; push edx ; push eax ; push <descriptor> ; call <helper> ; pop edx ; pop ecx ; jmp eax
            if not code or code[:4] != b"\x51\x52\x50\x68" or code[8] != 0xE8 or \
                    code[13:16] != b"\x5A\x59\xFF" or struct.unpack_from("<I", code, 4)[0] != img.base + desc:
                problems.append("%s: the stub does not reach the delay helper with its library" % where)
                continue
            helper = tail + 13 + rel32(img, tail + 9)
            if not img.executable(helper):
                problems.append("%s: the delay helper lies outside the code" % where)
                continue
            helpers.add(helper)
    if len(helpers) > 1:
        problems.append("the stubs call %d different delay helpers" % len(helpers))
    # A stub whose library has no descriptor (its import library's head left out of the link)
    # would hand the helper nothing to load: every stub's slot must be one of a descriptor.
    slots = set()
    for desc, dll, _, iat, int_ in img.delay_descriptors():
        slots.update(img.base + iat + 4 * i for i in range(len(img.thunks(int_))))
    for name, va, _, rsize, roff, chars in img.sections:
        if not chars & (EXEC | CODE):
            continue
        for m in STUB.finditer(img.data, roff, roff + rsize):
            a, b = struct.unpack_from("<I", m.group(0), 2)[0], struct.unpack_from("<I", m.group(0), 7)[0]
            if a == b and a not in slots:
                problems.append("a stub at %#x loads slot %#x, which no delay descriptor lists" %
                                (img.base + va + m.start() - roff, a))
    return delayed


def exports(img):
    """(names, ordinals) that the image exports."""
    names, ordinals = set(), set()
    rva, _ = img.dirs[0]
    if rva:
        (_, _, _, _, _, obase, nfun, nnames, funcs, namep, _) = struct.unpack("<IIHHIIIIIII", img.read(rva, 40))
        for i in range(nfun):
            if img.u32(funcs + 4 * i):
                ordinals.add(obase + i)
        for i in range(nnames):
            names.add(img.cstr(img.u32(namep + 4 * i)))
    return names, ordinals


_exports = {}


def exports_of(dll_dir, dll):
    if dll not in _exports:
        path = os.path.join(dll_dir, dll)
        _exports[dll] = exports(Image(path)) if os.path.exists(path) else None
    return _exports[dll]


def check_names(dll_dir, what, table, problems):
    for dll, names in sorted(table.items()):
        ex = exports_of(dll_dir, dll)
        if ex is None:
            problems.append("%s library %s: Wine has no 32-bit DLL of that name" % (what, dll))
            continue
        for n in names:
            ok = int(n[1:]) in ex[1] if n.startswith("#") else n in ex[0]
            if not ok:
                problems.append("%s import %s!%s: not an export of the 32-bit DLL" % (what, dll, n))


def binaries(build):
    # x86_64: the bare 64-bit program that carries the 64-bit build's resources (build_manifests).
    skip = {"wineprefix", "CMakeFiles", "win32", "x86_64"}
    for dirpath, dirnames, files in os.walk(build):
        dirnames[:] = [d for d in dirnames if d not in skip]
        for f in files:
            if f.lower().endswith((".exe", ".dll")):
                yield os.path.join(dirpath, f)


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    build = argv[1]
    dll_dir = argv[2] if len(argv) > 2 else "/usr/lib/i386-linux-gnu/wine/i386-windows"
    if not os.path.isdir(dll_dir):
        print("no 32-bit Wine DLLs in %s (the i386 Wine package is missing)" % dll_dir)
        return 1
    found = sorted(binaries(build))
    if not any(os.path.basename(p) == "tovix.exe" for p in found):
        print("no tovix.exe under %s: build the 32-bit program first" % build)
        return 1
    bad = 0
    checked = 0
    for path in found:
        img = Image(path)
        if img.machine != 0x14C:
            print("%s: not a 32-bit x86 binary" % path)
            bad += 1
            continue
        checked += 1
        problems = []
        delayed = check_delay_slots(img, problems)
        start = img.imports()
        check_names(dll_dir, "start", start, problems)
        check_names(dll_dir, "delayed", delayed, problems)
        # The loader and Wine's mail and COM libraries look a stand-in's functions up by their
        # plain names; a 32-bit stdcall export keeps its "@bytes" unless the link drops it.
        decorated = sorted(n for n in exports(img)[0] if re.search(r"@\d+$", n))
        if decorated:
            problems.append("exports decorated names: %s" % ", ".join(decorated))
        if os.path.basename(path) == "tovix.exe":
            extra = set(start) - START_LIBS
            if extra:
                problems.append("loads at every start: %s" % ", ".join(sorted(extra)))
            missing = DELAY_LIBS - set(delayed)
            if missing:
                problems.append("does not load at its first call: %s" % ", ".join(sorted(missing)))
        if problems:
            bad += 1
            print("%s: %d problem(s)" % (os.path.relpath(path, build), len(problems)))
            for p in problems[:20]:
                print("  " + p)
            if len(problems) > 20:
                print("  ... and %d more" % (len(problems) - 20))
    print("%d of %d 32-bit binaries under %s have problems" % (bad, checked, build))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
