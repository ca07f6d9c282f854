#!/usr/bin/env python3
"""The committed furniture and props (content/art/props/*.glb, written by tools/art/props/export_all.py):
each piece the house needs is there, is a well-formed binary glTF whose meshes carry what the engine draws
them with (normals, the atlas's UV0 and the light map's UV1, indices within their vertices), has its own
embedded atlas of a phone's size, and keeps the parts the game moves as nodes of their own."""
import glob
import json
import os
import struct
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PROPS = os.path.join(ROOT, "content", "art", "props")

# Each piece and the nodes that move on their own (the house generator's names).
PIECES = {
    "WallClock": ["Hour Hand", "Minute Hand"],
    "Note": [],
    "DialLock": ["Ring 1", "Ring 2", "Ring 3"],
    "Cage": ["CageDoor"],
    "DiscLock": ["Disc", "PinSlot", "Pin"],
    "TallMirror": [], "SmallMirror": [], "MirrorCloth": [],
    **{f"PaintCloth{t}{k}": [] for t in ("", "Tall") for k in ("Red", "Blue", "Yellow")},
    **{f"{k}Paint": [] for k in ("Red", "Blue", "Yellow")},
    "Torch": ["Lens"],
    "LampStand": [], "Sofa": [], "Armchair": [], "Rug": [], "Bed": [],
    "BedsideTable": ["Drawer"],
    "Wardrobe": ["LeafLeftHinge", "LeafRightHinge"],
    "TvCabinet": ["Drawer Left", "Drawer Right", "Screen"],
    "LivingRoomCabinet": ["CabinetDoorHinge", "CabinetDoor"],
    "StandingLamp": ["Shade"],
    "Brother": [],
}

COMPONENT = {5121: ("B", 1), 5123: ("H", 2), 5125: ("I", 4), 5126: ("f", 4)}
WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack_from("<4sII", data, 0)
    assert magic == b"glTF" and version == 2, f"{path}: not a glTF 2 binary"
    assert length == len(data), f"{path}: header says {length} bytes, file has {len(data)}"
    json_len, json_kind = struct.unpack_from("<II", data, 12)
    assert json_kind == 0x4E4F534A, f"{path}: first chunk is not JSON"
    doc = json.loads(data[20:20 + json_len])
    at = 20 + json_len
    bin_len, bin_kind = struct.unpack_from("<II", data, at)
    assert bin_kind == 0x004E4942, f"{path}: second chunk is not BIN"
    return doc, data[at + 8:at + 8 + bin_len]


def view_bytes(doc, blob, index):
    view = doc["bufferViews"][index]
    start = view.get("byteOffset", 0)
    assert start + view["byteLength"] <= len(blob), f"buffer view {index} runs past the buffer"
    return blob[start:start + view["byteLength"]]


def accessor_values(doc, blob, index):
    acc = doc["accessors"][index]
    fmt, size = COMPONENT[acc["componentType"]]
    width = WIDTH[acc["type"]]
    raw = view_bytes(doc, blob, acc["bufferView"])
    stride = doc["bufferViews"][acc["bufferView"]].get("byteStride", size * width)
    offset = acc.get("byteOffset", 0)
    assert offset + stride * (acc["count"] - 1) + size * width <= len(raw), f"accessor {index} runs past its view"
    return [struct.unpack_from("<" + fmt * width, raw, offset + i * stride) for i in range(acc["count"])]


def png_size(png):
    assert png[:8] == b"\x89PNG\r\n\x1a\n", "the image is not a PNG"
    return struct.unpack_from(">II", png, 16)


def subtree_has_mesh(doc, node):
    n = doc["nodes"][node]
    return "mesh" in n or any(subtree_has_mesh(doc, c) for c in n.get("children", []))


class PropsTest(unittest.TestCase):
    def test_every_piece_is_there_and_nothing_else(self):
        found = sorted(os.path.basename(p)[:-4] for p in glob.glob(os.path.join(PROPS, "*.glb")))
        self.assertEqual(found, sorted(PIECES))

    def test_meshes_carry_what_the_engine_draws_with(self):
        for name in PIECES:
            doc, blob = read_glb(os.path.join(PROPS, name + ".glb"))
            for mesh in doc["meshes"]:
                for prim in mesh["primitives"]:
                    where = f"{name}: mesh {mesh['name']}"
                    attrs = prim["attributes"]
                    for key in ("POSITION", "NORMAL", "TEXCOORD_0", "TEXCOORD_1"):
                        self.assertIn(key, attrs, where)
                    count = doc["accessors"][attrs["POSITION"]]["count"]
                    for key in ("NORMAL", "TEXCOORD_0", "TEXCOORD_1"):
                        self.assertEqual(doc["accessors"][attrs[key]]["count"], count, f"{where}: {key}")
                    indices = [i for (i,) in accessor_values(doc, blob, prim["indices"])]
                    self.assertEqual(len(indices) % 3, 0, where)
                    self.assertLess(max(indices), count, f"{where}: an index past the vertices")
                    for key in ("TEXCOORD_0", "TEXCOORD_1"):  # both sets stay within their texture
                        uv = accessor_values(doc, blob, attrs[key])
                        self.assertTrue(all(-1e-4 <= c <= 1 + 1e-4 for p in uv for c in p), f"{where}: {key}")

    def test_each_piece_has_its_own_small_atlas(self):
        for name in PIECES:
            doc, blob = read_glb(os.path.join(PROPS, name + ".glb"))
            self.assertEqual(len(doc.get("images", [])), 1, name)
            image = doc["images"][0]
            self.assertEqual(image.get("mimeType"), "image/png", name)
            w, h = png_size(view_bytes(doc, blob, image["bufferView"]))
            self.assertEqual(w, h, name)
            self.assertIn(w, (256, 512), name)
            for m in doc["materials"]:
                self.assertEqual(doc["textures"][m["pbrMetallicRoughness"]["baseColorTexture"]["index"]]["source"],
                                 0, f"{name}: material {m['name']}")

    def test_moving_parts_are_nodes_of_their_own(self):
        for name, parts in PIECES.items():
            doc, _ = read_glb(os.path.join(PROPS, name + ".glb"))
            by_name = {n["name"]: i for i, n in enumerate(doc["nodes"])}
            self.assertEqual(len(doc["scenes"]), 1, f"{name}: one scene")
            roots = doc["scenes"][doc.get("scene", 0)]["nodes"]
            self.assertEqual([doc["nodes"][r]["name"] for r in roots], [name], f"{name}: one root, named so")
            for part in parts:
                self.assertIn(part, by_name, f"{name}: no node {part}")
                self.assertTrue(subtree_has_mesh(doc, by_name[part]), f"{name}: {part} holds no mesh")


if __name__ == "__main__":
    unittest.main()
