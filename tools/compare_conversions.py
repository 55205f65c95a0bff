#!/usr/bin/env python3
"""Converts every model file of a folder (by default Debian's assimp-testmodels) with
WQ5ConvertObject (crease angle 30 degrees unless told otherwise), renders the input and the converted object file with wq5render, writes both
pictures side by side into one PNG per file, and lists for each file the triangles, open edges and
signed volume of the input (read by assimp, when it is installed) and of the decoded object file
(p3ddump --mesh), the share of pixels in which the two pictures differ and what the tools said on
standard error.

Usage: tools/compare_conversions.py [--models DIR] [--build DIR] [--out DIR] [--size WxH] [--dump P3DDUMP]
       [--angle DEGREES|none]
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

EXTENSIONS = (".dae", ".x", ".3ds", ".zae")


# --- PNG: the 8-bit RGB and RGBA pictures wq5render writes, read and written without libraries


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height, colour = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA pictures are read")
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if channels == 3:
            rows.append(bytes(line))
        else:
            rgb = bytearray(line)
            del rgb[3::4]  # the alpha channel
            rows.append(bytes(rgb))
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def blank(width, height, grey=128):
    return width, height, [bytes([grey]) * (3 * width) for _ in range(height)]


def side_by_side(left, right, gap=6):
    (lw, lh, lrows), (rw, rh, rrows) = left, right
    height = max(lh, rh)
    rows = []
    for y in range(height):
        a = lrows[y] if y < lh else bytes(3 * lw)
        b = rrows[y] if y < rh else bytes(3 * rw)
        rows.append(a + b"\xff" * (3 * gap) + b)
    return lw + gap + rw, height, rows


def difference(left, right):
    """The share of pixels in which the two pictures differ by more than a little in a channel."""
    (lw, lh, lrows), (rw, rh, rrows) = left, right
    if (lw, lh) != (rw, rh):
        return 1.0
    differ = 0
    for a, b in zip(lrows, rrows):
        for i in range(0, len(a), 3):
            if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > 48:
                differ += 1
    return differ / float(lw * lh)


# --- PLY meshes: triangles in world space, from p3ddump --mesh or assimp's exporter


def read_ply(path):
    with open(path, "rb") as f:
        data = f.read()
    end = data.index(b"end_header\n") + len(b"end_header\n")
    header = data[:end].decode("ascii", "replace").splitlines()
    form, elements = "ascii", []
    for line in header:
        words = line.split()
        if not words:
            continue
        if words[0] == "format":
            form = words[1]
        elif words[0] == "element":
            elements.append([words[1], int(words[2]), []])
        elif words[0] == "property":
            elements[-1][2].append(words[1:])
    sizes = {"char": "b", "uchar": "B", "int8": "b", "uint8": "B", "short": "h", "ushort": "H",
             "int16": "h", "uint16": "H", "int": "i", "uint": "I", "int32": "i", "uint32": "I",
             "float": "f", "float32": "f", "double": "d", "float64": "d"}
    positions, triangles = [], []
    if form == "ascii":
        tokens = data[end:].split()
        at = 0
        for name, count, props in elements:
            for _ in range(count):
                values = {}
                for prop in props:
                    if prop[0] == "list":
                        n = int(tokens[at])
                        values[prop[-1]] = [int(t) for t in tokens[at + 1:at + 1 + n]]
                        at += 1 + n
                    else:
                        values[prop[-1]] = float(tokens[at])
                        at += 1
                record(name, values, positions, triangles)
    else:
        order = "<" if form == "binary_little_endian" else ">"
        at = end
        for name, count, props in elements:
            for _ in range(count):
                values = {}
                for prop in props:
                    if prop[0] == "list":
                        n = struct.unpack_from(order + sizes[prop[1]], data, at)[0]
                        at += struct.calcsize(sizes[prop[1]])
                        item = sizes[prop[2]]
                        values[prop[-1]] = list(struct.unpack_from(order + item * n, data, at))
                        at += struct.calcsize(item) * n
                    else:
                        values[prop[-1]] = struct.unpack_from(order + sizes[prop[0]], data, at)[0]
                        at += struct.calcsize(sizes[prop[0]])
                record(name, values, positions, triangles)
    return positions, triangles


def record(name, values, positions, triangles):
    if name == "vertex":
        positions.append((values.get("x", 0.0), values.get("y", 0.0), values.get("z", 0.0)))
    elif name == "face":
        corners = values.get("vertex_indices", values.get("vertex_index", []))
        for k in range(2, len(corners)):
            triangles.append((corners[0], corners[k - 1], corners[k]))


def measure(positions, triangles):
    """Triangles, open edges (edges of one triangle only, with corners joined by equal position) and
    the signed volume."""
    weld, ids = {}, []
    for p in positions:
        ids.append(weld.setdefault((float(p[0]), float(p[1]), float(p[2])), len(weld)))
    edges, volume = {}, 0.0
    for a, b, c in triangles:
        if max(a, b, c) >= len(positions):
            continue
        pa, pb, pc = positions[a], positions[b], positions[c]
        volume += (pa[0] * (pb[1] * pc[2] - pb[2] * pc[1]) - pa[1] * (pb[0] * pc[2] - pb[2] * pc[0]) +
                   pa[2] * (pb[0] * pc[1] - pb[1] * pc[0])) / 6.0
        wa, wb, wc = ids[a], ids[b], ids[c]
        if wa == wb or wb == wc or wc == wa:
            continue  # a triangle without area joins nothing
        for u, v in ((wa, wb), (wb, wc), (wc, wa)):
            key = (u, v) if u < v else (v, u)
            edges[key] = edges.get(key, 0) + 1
    return len(triangles), sum(1 for n in edges.values() if n == 1), volume


# --- The run


def run(command, timeout=600):
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        return done.returncode, done.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return -1, "timed out"


def tool(build, *parts):
    path = os.path.join(build, *parts)
    if not os.path.exists(path):
        sys.exit(f"missing {path}: build it first (cmake --build --preset test)")
    return path


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--models", default="/usr/share/assimp/models")
    parser.add_argument("--build", default=os.path.join(root, "build", "test"))
    parser.add_argument("--out", default=None)
    parser.add_argument("--size", default="400x300")
    parser.add_argument("--dump", default=None, help="p3ddump to use (default: the build's)")
    parser.add_argument("--angle", default="30", help="crease angle for the converter (/S:ANGLE), or none")
    args = parser.parse_args()
    out = args.out or tempfile.mkdtemp(prefix="conversions-")
    os.makedirs(out, exist_ok=True)
    convert = tool(args.build, "cli", "WQ5ConvertObject", "WQ5ConvertObject")
    render = tool(args.build, "engine", "wrappers", "tools", "wq5render", "wq5render")
    dump = args.dump or tool(args.build, "formats", "p3d", "tools", "p3ddump", "p3ddump")
    assimp = "/usr/bin/assimp" if os.path.exists("/usr/bin/assimp") else None
    width, height = (int(v) for v in args.size.split("x"))

    files = []
    for folder, _, names in os.walk(args.models):
        for name in names:
            if name.lower().endswith(EXTENSIONS):
                files.append(os.path.join(folder, name))
    files.sort()
    lines = []
    columns = ("file", "converted", "triangles in/out", "open edges in/out", "volume in/out", "differ",
               "said")
    print("\t".join(columns))
    lines.append("\t".join(columns))
    for path in files:
        relative = os.path.relpath(path, args.models)
        stem = relative.replace(os.sep, "_")
        z3q = os.path.join(out, stem + ".z3q")
        said = []
        code, err = run([convert, path, z3q] + ([f"/S:{args.angle}"] if args.angle != "none" else []))
        said += [line for line in err.splitlines() if line.strip()]
        converted = code == 0 and os.path.exists(z3q)
        pictures = []
        for source, png in ((path, stem + ".in.png"), (z3q if converted else None, stem + ".out.png")):
            target = os.path.join(out, png)
            if source:
                rcode, rerr = run([render, source, target, "--size", args.size])
                said += [f"wq5render: exit {rcode}"] if rcode else []
                said += [line for line in rerr.splitlines() if line.strip() and "wq5render" in line]
            pictures.append(read_png(target) if source and os.path.exists(target) else blank(width, height))
        write_png(os.path.join(out, stem + ".png"), *side_by_side(*pictures))
        differ = difference(*pictures) if converted else 1.0

        measured_in = measured_out = None
        if assimp:
            ply = os.path.join(out, stem + ".in.ply")
            if run([assimp, "export", path, ply, "-fply", "-tri"], timeout=300)[0] == 0 and os.path.exists(ply):
                measured_in = measure(*read_ply(ply))
        if converted:
            ply = os.path.join(out, stem + ".out.ply")
            dcode, derr = run([dump, "--mesh", z3q, ply])
            if dcode == 0 and os.path.exists(ply):
                measured_out = measure(*read_ply(ply))
            else:
                said.append("p3ddump --mesh: " + (derr.strip().splitlines() or [f"exit {dcode}"])[0])

        def pair(k, form):
            a = form(measured_in[k]) if measured_in else "-"
            b = form(measured_out[k]) if measured_out else "-"
            return f"{a}/{b}"

        row = (relative, "yes" if converted else f"no ({code})", pair(0, str), pair(1, str),
               pair(2, lambda v: f"{v:.6g}"), f"{100 * differ:.1f}%", " | ".join(dict.fromkeys(said)))
        print("\t".join(row), flush=True)
        lines.append("\t".join(row))
    with open(os.path.join(out, "summary.tsv"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"pictures (input left, converted right) and summary.tsv in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
