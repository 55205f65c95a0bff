#!/usr/bin/env python3
"""Writes the side-by-side runner's input: a UV sphere of 2 x rings x segments triangles with
normals and texture coordinates as binary PLY. With --irregular each vertex moves along its normal
by a seeded random amount, so that general compressors find no pattern in the positions."""
import argparse
import math
import random
import struct
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--rings", type=int, default=500)
    parser.add_argument("--segments", type=int, default=1000)
    parser.add_argument("--irregular", action="store_true")
    parser.add_argument("--seed", type=int, default=23)
    args = parser.parse_args()
    rings, segments = args.rings, args.segments
    rng = random.Random(args.seed)
    vertex = struct.Struct("<8f")
    vertices = bytearray()
    for r in range(rings + 1):
        theta = math.pi * r / rings
        for s in range(segments + 1):
            phi = 2 * math.pi * s / segments
            nx, ny, nz = math.sin(theta) * math.cos(phi), math.sin(theta) * math.sin(phi), math.cos(theta)
            radius = 1.0 + (rng.uniform(-0.01, 0.01) if args.irregular else 0.0)
            vertices += vertex.pack(radius * nx, radius * ny, radius * nz, nx, ny, nz,
                                    s / segments, r / rings)
    face = struct.Struct("<B3i")
    faces = bytearray()
    for r in range(rings):
        for s in range(segments):
            a = r * (segments + 1) + s
            b = a + segments + 1
            faces += face.pack(3, a, b, a + 1)
            faces += face.pack(3, a + 1, b, b + 1)
    count_v = (rings + 1) * (segments + 1)
    count_f = 2 * rings * segments
    header = ("ply\nformat binary_little_endian 1.0\n"
              f"element vertex {count_v}\n"
              "property float x\nproperty float y\nproperty float z\n"
              "property float nx\nproperty float ny\nproperty float nz\n"
              "property float s\nproperty float t\n"
              f"element face {count_f}\n"
              "property list uchar int vertex_indices\nend_header\n")
    with open(args.output, "wb") as out:
        out.write(header.encode("ascii"))
        out.write(vertices)
        out.write(faces)
    return 0


if __name__ == "__main__":
    sys.exit(main())
