#!/usr/bin/env python3
"""Writes the hostile recipes of docs/hostile-files.md and measures the converter and p3ddump on
each: wall time, peak memory of the child (ru_maxrss) and how it ended.

usage: bench/hostile_recipes.py <build dir> [<work dir>]
The build dir is a bench or release build holding cli/WQ5ConvertObject and p3ddump."""
import bz2
import hashlib
import os
import struct
import sys
import tempfile
import time
import zlib

MIB = 1 << 20


def p3d_file(chunks):
    """An object-conversion file of the given (unpacked size, bzip2 stream) chunks and a valid
    digest."""
    guid = struct.pack("<IHH8B", 0xC6471CB9, 0xDB90, 0x4B18, 0x9D, 0x29, 0xCD, 0x29, 0xFF, 0x58, 0xA4, 0x2F)
    head = hashlib.md5(b"QP3D").digest() + struct.pack("<IIIIII", 3, 1, 0, 0, 0, 0) + guid + bytes(16)
    head += struct.pack("<I", 0)
    body = b"".join(struct.pack("<IIIII", 1, 0x10000000, unpacked, len(s), zlib.crc32(s)) + s
                    for unpacked, s in chunks)
    data = head + body + struct.pack("<IIIII", 1, 0x80008000, 0, 0, 0)
    return data + hashlib.sha512(data).digest()


def zero_chunk(size):
    return size, bz2.compress(bytes(size), 9)


def collada(instances, triangles):
    side = int(triangles ** 0.5 / 1.4) + 2
    pos = " ".join(f"{x} {y} 0" for y in range(side) for x in range(side))
    tri = []
    for y in range(side - 1):
        for x in range(side - 1):
            a = y * side + x
            tri += [a, a + 1, a + side, a + 1, a + side + 1, a + side]
    tri = tri[: triangles * 3]
    nodes = "".join('<node><instance_geometry url="#g"/></node>' for _ in range(instances))
    return (
        '<?xml version="1.0"?><COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">'
        '<library_geometries><geometry id="g"><mesh><source id="p"><float_array id="pa" '
        f'count="{side * side * 3}">{pos}</float_array><technique_common><accessor source="#pa" '
        f'count="{side * side}" stride="3"><param name="X" type="float"/><param name="Y" type="float"/>'
        '<param name="Z" type="float"/></accessor></technique_common></source><vertices id="v">'
        '<input semantic="POSITION" source="#p"/></vertices>'
        f'<triangles count="{len(tri) // 3}"><input semantic="VERTEX" source="#v" offset="0"/>'
        f'<p>{" ".join(map(str, tri))}</p></triangles></mesh></geometry></library_geometries>'
        f'<library_visual_scenes><visual_scene id="s">{nodes}</visual_scene></library_visual_scenes>'
        '<scene><instance_visual_scene url="#s"/></scene></COLLADA>').encode()


def kmz(document_size):
    """A one-member archive whose .dae inflates to document_size bytes (spaces after a header)."""
    head = b'<?xml version="1.0"?><COLLADA version="1.4.1">'
    tail = b"</COLLADA>"
    z = zlib.compressobj(9, zlib.DEFLATED, -15)
    crc = zlib.crc32(head)
    stored = [z.compress(head)]
    block = b" " * MIB
    left = document_size - len(head) - len(tail)
    while left > 0:
        piece = block[: min(left, MIB)]
        crc = zlib.crc32(piece, crc)
        stored.append(z.compress(piece))
        left -= len(piece)
    crc = zlib.crc32(tail, crc)
    stored += [z.compress(tail), z.flush()]
    data = b"".join(stored)
    name = b"doc.dae"
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, crc, len(data), document_size, len(name), 0)
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0, crc, len(data), document_size,
                          len(name), 0, 0, 0, 0, 0, 0)
    cd_offset = len(local) + len(name) + len(data)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central) + len(name), cd_offset, 0)
    return local + name + data + central + name + end


def run(argv):
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execv(argv[0], argv)
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    ended = f"signal {os.WTERMSIG(status)}" if os.WIFSIGNALED(status) else f"exit {os.WEXITSTATUS(status)}"
    return wall, usage.ru_maxrss / 1024, ended


def main():
    build = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="hostile-")
    convert = os.path.join(build, "cli/WQ5ConvertObject/WQ5ConvertObject")
    dump = os.path.join(build, "formats/p3d/tools/p3ddump/p3ddump")
    bomb = zero_chunk(255 * MIB)
    recipes = {
        "instances.dae": collada(3000, 10000),
        "inflates.kmz": kmz(900 * 1000 * 1000),
        "bomb60.z3q": p3d_file([bomb] * 60),
        "dump.z3q": p3d_file([bomb]),
    }
    print(f"{'recipe':<16}{'bytes':>10}  {'tool':<10}{'wall s':>8}{'peak MB':>9}  end")
    for name, data in recipes.items():
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        target = os.path.join(work, name + ".out.z3q")
        for tool, argv in (("convert", [convert, path, target]), ("p3ddump", [dump, path])):
            if tool == "p3ddump" and not name.endswith(".z3q"):
                continue
            wall, peak, ended = run(argv)
            print(f"{name:<16}{len(data):>10}  {tool:<10}{wall:>8.2f}{peak:>9.1f}  {ended}"
                  f"{'  target written' if tool == 'convert' and os.path.exists(target) else ''}")
            if os.path.exists(target):
                os.remove(target)


if __name__ == "__main__":
    main()
