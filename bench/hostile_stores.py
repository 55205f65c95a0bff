#!/usr/bin/env python3
"""Writes the hostile recipes of object databases, part files and textures (docs/hostile-files.md)
and measures the tool that reads each: wall time, peak memory of the child (ru_maxrss) and how it
ended.

usage: bench/hostile_stores.py <build dir> [<work dir>]
The build dir is a bench or release build holding dbtemplate, dbdump, nxdump and WQ5ConvertObject;
/usr/bin/time (Debian's time) measures the runs."""
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def run(argv):
    """Through /usr/bin/time, which measures its own small child: a child of this script would
    count the script's memory (the recipes it made) in its peak."""
    start = time.monotonic()
    done = subprocess.run(["/usr/bin/time", "-f", "%M %x"] + argv, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    wall = time.monotonic() - start
    last = done.stderr.strip().splitlines()[-1].split()
    peak_kb, code = int(last[-2]), int(last[-1])
    ended = f"signal {-done.returncode}" if done.returncode < 0 else f"exit {code}"
    if "Command terminated by signal" in done.stderr:
        ended = "signal " + done.stderr.split("Command terminated by signal")[1].split()[0]
    return wall, peak_kb / 1024, ended


# ---- object databases ----------------------------------------------------------------------------

def database(template, path, statements):
    """A copy of the template with rows: a root folder 1 of type 6 named "f", an object 1 "x" in it,
    and what the statements add."""
    shutil.copy(template, path)
    db = sqlite3.connect(path, isolation_level=None)
    db.create_collation("JETTEXT", lambda a, b: (a > b) - (a < b))
    db.execute("BEGIN")
    for sql, args in [("INSERT INTO tInfo (DBID, Name, Icon, Flags) VALUES (7, 1, 0, 31)", ()),
                      ("INSERT INTO tStrings (ID, use, en) VALUES (1, 1, 'Catalogue')", ()),
                      ("INSERT INTO tStrings (ID, use, en) VALUES (2, 1000000, 'f')", ()),
                      ("INSERT INTO tRoots (RootID, Type) VALUES (1, 6)", ()),
                      ("INSERT INTO tHier (ID, Parent, Name, Preview) VALUES (1, 0, 2, 0)", ()),
                      ("INSERT INTO tObj (ID, Name, Preview) VALUES (1, 2, 0)", ()),
                      ("INSERT INTO tObjHierLink (Obj, Parent) VALUES (1, 1)", ())] + statements:
        db.execute(sql, args)
    db.execute("COMMIT")
    db.close()


def inflating(length):
    """A binary field of mode 1 whose zlib payload inflates to length zero bytes."""
    z = zlib.compressobj(9)
    block = bytes(16 << 20)
    parts = [z.compress(block) for _ in range(length // len(block))]
    parts += [z.compress(bytes(length % len(block))), z.flush()]
    return struct.pack("<II", 1, length & 0xFFFFFFFF) + b"".join(parts)


def database_recipes(template, work):
    deep = [("INSERT INTO tHier (ID, Parent, Name, Preview) VALUES (?, ?, 2, 0)", (i, i - 1))
            for i in range(2, 100001)]
    links = [("INSERT INTO tObjHierLink (Obj, Parent) VALUES (1, 1)", ())] * 20000
    recipes = {
        "deep.mdb": deep,
        "inflates1g.mdb": [("INSERT INTO tChunks (ID, ChunkID, Data) VALUES (1, 1, ?)", (inflating(1 << 30),))],
        "inflates4g.mdb": [("INSERT INTO tChunks (ID, ChunkID, Data) VALUES (1, 1, ?)",
                            (inflating((4 << 30) - (16 << 20)),))],
        "links.mdb": links,
    }
    for name, statements in recipes.items():
        path = os.path.join(work, name)
        database(template, path, statements)
        yield name, path


# ---- part files --------------------------------------------------------------------------------

LAYERS = ",".join(["0", "1"] + ["2"] * 255)
HEAD = ('NXPART 1\npart units=1 description="" worklayer=1 timestamp=0 pexpr=0 tolerance=0.025399999999999999 '
        f'optimize=1 wcs=0 workview=0 drawing=0 layers={LAYERS} dints={",".join(["0"] * 100)} '
        f'dreals={",".join(["0"] * 70)}\n')


def sealed(records):
    """Records closed with their digest: FNV-1a over the bytes from the offset basis the files use."""
    h = 1469598103934665603
    for c in records.encode():
        h = ((h ^ c) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return records + f"digest {h:016x}\n"


def instance(child):
    return ('object id=1 type=71 subtype=0 name="C" disp=1,1,1,0,0,0 displayable=0 kind="instance" '
            f'child="{child}" iname="C" refset="" origin=0,0,0 matrix=1,0,0,0,1,0,0,0,1 supp=0 ilayer=-1\n')


def body(text):
    return ('object id=1 type=70 subtype=0 name="" disp=1,1,1,0,0,0 displayable=1 kind="body" sheet=0\n'
            f"brep of=1 bytes={len(text)}\n{text}\n")


def part_recipes(work):
    with open(os.path.join(SOURCE, "fuzz/corpus/fuzz_brep_text/block")) as f:
        brep = f.read()
    at = brep.index("TShapes ") + len("TShapes ")
    chain = "".join(f'object id={i + 1} type=72 subtype=0 name="e{i}" disp=1,1,1,0,0,0 displayable=0 '
                    f'kind="expression" ename="e{i}" ekind=0 unit="MilliMeter" system=0 '
                    f'rhs="{"1" if i == 0 else f"e{i - 1}+1"}"\n' for i in range(300000))
    # The same chain running backwards through the file: each expression names the one after it.
    backwards = "".join(f'object id={i + 1} type=72 subtype=0 name="e{i}" disp=1,1,1,0,0,0 displayable=0 '
                        f'kind="expression" ename="e{i}" ekind=0 unit="MilliMeter" system=0 '
                        f'rhs="{"1" if i == 299999 else f"e{i + 1}+1"}"\n' for i in range(300000))
    recipes = {
        "self.prt": instance("self.prt"),
        "a.prt": instance("b.prt"),
        "b.prt": instance("a.prt"),
        # Cut where the reader of OCCT 7.6 used to spin at the end of the stream.
        "cutshape.prt": body(brep[:1361]),
        "shapecount.prt": body(brep[:at] + "2000000000" + brep[brep.index("\n", at):]),
        "chain.prt": chain,
        "backchain.prt": backwards,
    }
    for name, records in recipes.items():
        path = os.path.join(work, name)
        with open(path, "w") as f:
            f.write(sealed(HEAD + records + "end\n"))
        if name != "b.prt":
            yield name, path


# ---- textures ----------------------------------------------------------------------------------

def png(width, height):
    """A PNG of one colour, written a row at a time."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    z = zlib.compressobj(9)
    row = b"\0" + b"\x80\x40\x20" * width
    pixels = b"".join(z.compress(row) for _ in range(height)) + z.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", pixels) + chunk(b"IEND", b""))


def texture_recipe(work):
    folder = os.path.join(work, "house")
    shutil.copytree(os.path.join(SOURCE, "samples/house"), folder, dirs_exist_ok=True)
    with open(os.path.join(folder, "brick.png"), "wb") as f:
        f.write(png(16000, 16000))
    yield "house.dae", os.path.join(folder, "house.dae")


def main():
    build = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="hostile-stores-")
    def program(*candidates):
        return next((c for c in (os.path.join(build, c) for c in candidates) if os.path.isfile(c)), candidates[0])
    tool = {
        "dbdump": program("persistence/db/tools/dbdump/dbdump"),
        "nxdump": program("platform/nxopen/tools/nxdump/nxdump", "platform/nxopen/tools/nxdump"),
        "convert": program("cli/WQ5ConvertObject/WQ5ConvertObject"),
    }
    template = os.path.join(work, "template.mdb")
    subprocess.run([program("persistence/db/tools/dbtemplate/dbtemplate"), template], check=True)
    print(f"{'recipe':<16}{'bytes':>10}  {'tool':<8}{'wall s':>8}{'peak MB':>9}  end")
    runs = [("dbdump", r) for r in database_recipes(template, work)]
    runs += [("nxdump", r) for r in part_recipes(work)]
    runs += [("convert", r) for r in texture_recipe(work)]
    for name, (recipe, path) in runs:
        argv = [tool[name], path]
        if name == "nxdump":
            argv = [tool[name], "--no-bodies" if recipe.endswith("chain.prt") else "", path]
            argv = [a for a in argv if a]
        if name == "convert":
            argv.append(os.path.join(work, "house.z3q"))
        wall, peak, ended = run(argv)
        print(f"{recipe:<16}{os.path.getsize(path):>10}  {name:<8}{wall:>8.2f}{peak:>9.1f}  {ended}")


if __name__ == "__main__":
    main()
