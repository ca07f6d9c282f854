#!/usr/bin/env python3
"""Writes the small glTF fixtures the engine tests read (tests/data/content/art/) and the glTF reader's fuzz
seeds (tests/fuzz/gltf-corpus/). Deterministic: run it again and the files come out the same.

    python3 tests/data/make_gltf_fixtures.py
"""
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "content", "art")
CORPUS = os.path.join(HERE, "..", "fuzz", "gltf-corpus")


def png(width, height, pixels):
    """pixels: rows top first of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


class Glb:
    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "vitrak fixtures"},
                    "buffers": [], "bufferViews": [], "accessors": []}

    def view(self, data):
        while len(self.bin) % 4:
            self.bin += b"\x00"
        self.doc["bufferViews"].append({"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)})
        self.bin += data
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, fmt, component, kind, values, width):
        flat = [v for item in values for v in (item if isinstance(item, (list, tuple)) else [item])]
        view = self.view(struct.pack("<%d%s" % (len(flat), fmt), *flat))
        self.doc["accessors"].append({"bufferView": view, "componentType": component, "count": len(flat) // width,
                                      "type": kind})
        return len(self.doc["accessors"]) - 1

    def floats(self, kind, values, width):
        return self.accessor("f", 5126, kind, values, width)

    def indices(self, values, component):
        fmt = {5121: "B", 5123: "H", 5125: "I"}[component]
        return self.accessor(fmt, component, "SCALAR", values, 1)

    def bytes(self):
        self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(self.doc, sort_keys=True, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        binary = bytes(self.bin) + b"\x00" * (-len(self.bin) % 4)
        body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(binary), 0x004E4942) + binary
        return struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body


def fixture():
    """A node tree with a textured, light-mapped quad, a two-part mesh placed by a matrix, and a loose node."""
    g = Glb()
    checker = [[(255, 0, 0, 255) if (x + y) % 2 else (255, 255, 255, 255) for x in range(4)] for y in range(4)]
    image = g.view(png(4, 4, checker))
    g.doc["images"] = [{"bufferView": image, "mimeType": "image/png"}]
    g.doc["textures"] = [{"source": 0}]
    g.doc["materials"] = [
        {"name": "Painted", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "baseColorTexture": {"index": 0},
                                                      "roughnessFactor": 0.25}},
        {"name": "Leaves", "alphaMode": "MASK", "alphaCutoff": 0.4, "doubleSided": True,
         "extras": {"lightmap": "art/fixture_light.png"}},
    ]
    # A 1 x 1 quad in glTF's XY plane facing +Z (the engine's -Z), wound counter-clockwise seen from the front.
    quad = {"POSITION": g.floats("VEC3", [(-0.5, -0.5, 0), (0.5, -0.5, 0), (0.5, 0.5, 0), (-0.5, 0.5, 0)], 3),
            "NORMAL": g.floats("VEC3", [(0, 0, 1)] * 4, 3),
            "TEXCOORD_0": g.floats("VEC2", [(0, 1), (1, 1), (1, 0), (0, 0)], 2),
            "TEXCOORD_1": g.floats("VEC2", [(0, 1), (1, 1), (1, 0), (0, 0)], 2)}
    quad_indices = g.indices([0, 1, 2, 0, 2, 3], 5121)
    tri = {"POSITION": g.floats("VEC3", [(0, 0, 0), (1, 0, 0), (0, 1, 0)], 3)}
    tri_indices16 = g.indices([0, 1, 2], 5123)
    tri_indices32 = g.indices([0, 2, 1], 5125)
    g.doc["meshes"] = [
        {"name": "Quad", "primitives": [{"attributes": quad, "indices": quad_indices, "material": 0}]},
        {"name": "Tri", "primitives": [{"attributes": tri, "indices": tri_indices16, "material": 1},
                                       {"attributes": tri, "indices": tri_indices32}]},
    ]
    # Stand: turned 90 degrees about +Y (glTF) and moved to (2, 0, 0) by a column-major matrix.
    g.doc["nodes"] = [
        {"name": "Root", "translation": [1, 2, 3], "children": [1, 2]},
        {"name": "Panel", "mesh": 0, "translation": [0, 1, -2],
         "extras": {"lightmap": "art/fixture_light.png", "lightmapScale": 2.0}},
        {"name": "Stand", "mesh": 1, "matrix": [0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 2, 0, 0, 1]},
        {"name": "Loose", "rotation": [0, 0.7071068, 0, 0.7071068], "scale": [2, 2, 2]},
    ]
    g.doc["scenes"] = [{"nodes": [0, 3]}]
    g.doc["scene"] = 0
    return g.bytes()


def minimal():
    g = Glb()
    tri = {"POSITION": g.floats("VEC3", [(0, 0, 0), (1, 0, 0), (0, 1, 0)], 3)}
    g.doc["meshes"] = [{"primitives": [{"attributes": tri}]}]
    g.doc["nodes"] = [{"mesh": 0}]
    return g.bytes()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    write(os.path.join(ART, "fixture.glb"), fixture())
    write(os.path.join(ART, "fixture_light.png"), png(2, 2, [[(128, 128, 128, 255)] * 2] * 2))
    write(os.path.join(CORPUS, "fixture.glb"), fixture())
    write(os.path.join(CORPUS, "minimal.glb"), minimal())


if __name__ == "__main__":
    main()
