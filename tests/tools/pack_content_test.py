#!/usr/bin/env python3
"""The web build's content packing over a tiny tree: JSON is compacted, and of the art only what a JSON
file names ships, with what the named models name in turn (a light map named in a model's extras)."""
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest

PACKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web", "pack_content.py")


def glb(doc):
    """A binary glTF holding this JSON and an empty buffer."""
    text = json.dumps(doc).encode()
    text += b" " * (-len(text) % 4)
    body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", 0, 0x004E4942)
    return b"glTF" + struct.pack("<II", 2, 12 + len(body)) + body


TREE = {
    "Scenes/room.json": json.dumps({"objects": [{"Model": {"path": "art/props/Chair.glb", "node": ""}}]}, indent=2),
    "art/props/Chair.glb": glb({"asset": {"version": "2.0"}, "nodes": [{"name": "Chair",
                                                                          "extras": {"lightmap": "art/room_lm.png"}}]}),
    "art/props/Unplaced.glb": glb({"asset": {"version": "2.0"}, "extras": {"lightmap": "art/unplaced_lm.png"}}),
    "art/room_lm.png": b"\x89PNG room",
    "art/unplaced_lm.png": b"\x89PNG unplaced",
    "audio/knock.ogg": b"OggS",
}


class PackContentTest(unittest.TestCase):
    def test_ships_the_named_art_and_compact_json(self):
        with tempfile.TemporaryDirectory() as tmp:
            src, dest = os.path.join(tmp, "content"), os.path.join(tmp, "out")
            for rel, data in TREE.items():
                os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
                with open(os.path.join(src, rel), "wb") as f:
                    f.write(data.encode() if isinstance(data, str) else data)
            os.makedirs(os.path.join(dest, "art"))
            with open(os.path.join(dest, "art", "stale.png"), "wb") as f:
                f.write(b"left from an earlier pack")
            subprocess.run([sys.executable, PACKER, src, dest], check=True)
            shipped = sorted(os.path.relpath(os.path.join(r, n), dest).replace(os.sep, "/")
                             for r, _d, files in os.walk(dest) for n in files)
            self.assertEqual(shipped, ["Scenes/room.json", "art/props/Chair.glb", "art/room_lm.png",
                                       "audio/knock.ogg"])
            with open(os.path.join(dest, "Scenes", "room.json"), encoding="utf-8") as f:
                self.assertNotIn(" ", f.read())
            with open(os.path.join(dest, "art", "props", "Chair.glb"), "rb") as f:
                self.assertEqual(f.read(), TREE["art/props/Chair.glb"])

    def test_with_an_art_pack_the_named_art_leaves_the_content_for_the_pack(self):
        with tempfile.TemporaryDirectory() as tmp:
            src, dest = os.path.join(tmp, "content"), os.path.join(tmp, "out")
            write_tree(src)
            tables, art_pack = os.path.join(tmp, "lang"), os.path.join(tmp, "site", "art.pack")
            subprocess.run([sys.executable, PACKER, src, dest, tables, art_pack], check=True)
            shipped = sorted(os.path.relpath(os.path.join(r, n), dest).replace(os.sep, "/")
                             for r, _d, files in os.walk(dest) for n in files)
            self.assertEqual(shipped, ["Scenes/room.json", "audio/knock.ogg"])
            self.assertEqual(read_pack(art_pack), {"art/props/Chair.glb": TREE["art/props/Chair.glb"],
                                                   "art/room_lm.png": TREE["art/room_lm.png"]})


def write_tree(src):
    for rel, data in TREE.items():
        os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
        with open(os.path.join(src, rel), "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)


def read_pack(path):
    """The files of an art pack as the page reads it: the header line, then "<path> <bytes>" and the bytes."""
    with open(path, "rb") as f:
        data = f.read()
    header = b"vitrak-art 1\n"
    assert data.startswith(header), data[:20]
    files, at = {}, len(header)
    while at < len(data):
        end = data.index(b"\n", at)
        name, size = data[at:end].decode().rsplit(" ", 1)
        files[name] = data[end + 1:end + 1 + int(size)]
        at = end + 1 + int(size)
    return files


if __name__ == "__main__":
    unittest.main()
