#!/usr/bin/env python3
"""The content folder as the web build ships it: every JSON file rewritten without the whitespace that
makes it readable (the same values, keys in the same order), everything else copied as it is.

    pack_content.py SOURCE_DIR DEST_DIR

DEST_DIR ends up holding exactly SOURCE_DIR's files, but for the models and textures under art/ that nothing
shipped names (by their content-relative path, in a JSON file or in a shipped model's own JSON): art that is
made before a scene places it costs the first visit nothing. The repository's files stay the readable ones;
the desktop build and the tests read those directly. Compact JSON is a fifth less of the first visit's
content after brotli.
"""
import json
import os
import shutil
import struct
import sys

ART = "art/"


def _strings(value, out):
    if isinstance(value, str):
        out.add(value)
    elif isinstance(value, dict):
        for v in value.values():
            _strings(v, out)
    elif isinstance(value, list):
        for v in value:
            _strings(v, out)


def _glb_json(path):
    """The JSON chunk of a binary glTF file (None if it is not one)."""
    with open(path, "rb") as f:
        head = f.read(20)
        if len(head) < 20 or head[:4] != b"glTF":
            return None
        length, kind = struct.unpack_from("<II", head, 12)
        if kind != 0x4E4F534A:
            return None
        return json.loads(f.read(length))


def named_art(source):
    """The files under art/ that a JSON file of the content names, and what the models so named name."""
    names, art = set(), set()
    for root, _dirs, files in os.walk(source):
        for name in files:
            rel = os.path.relpath(os.path.join(root, name), source).replace(os.sep, "/")
            if rel.startswith(ART):
                art.add(rel)
            elif name.endswith(".json"):
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    _strings(json.load(f), names)
    shipped, todo = set(), sorted(names & art)
    while todo:
        rel = todo.pop()
        if rel in shipped:
            continue
        shipped.add(rel)
        path = os.path.join(source, rel)
        found = set()
        if rel.endswith(".json"):
            with open(path, encoding="utf-8") as f:
                _strings(json.load(f), found)
        elif rel.endswith(".glb"):
            _strings(_glb_json(path) or {}, found)
        todo += sorted((found & art) - shipped)
    return shipped


def pack(source, dest):
    wanted = set()
    art = named_art(source)
    for root, _dirs, files in os.walk(source):
        for name in files:
            src = os.path.join(root, name)
            rel = os.path.relpath(src, source)
            if rel.replace(os.sep, "/").startswith(ART) and rel.replace(os.sep, "/") not in art:
                continue
            out = os.path.join(dest, rel)
            wanted.add(rel)
            os.makedirs(os.path.dirname(out), exist_ok=True)
            if name.endswith(".json"):
                with open(src, encoding="utf-8") as f:
                    try:
                        data = json.load(f)
                    except json.JSONDecodeError as e:
                        sys.exit(f"pack_content: {rel}: {e}")
                text = json.dumps(data, ensure_ascii=False, separators=(",", ":"))
                with open(out, "w", encoding="utf-8") as f:
                    f.write(text)
            else:
                shutil.copyfile(src, out)
    for root, _dirs, files in os.walk(dest, topdown=False):
        for name in files:
            path = os.path.join(root, name)
            if os.path.relpath(path, dest) not in wanted:
                os.remove(path)
        if root != dest and not os.listdir(root):
            os.rmdir(root)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: pack_content.py SOURCE_DIR DEST_DIR")
    pack(sys.argv[1], sys.argv[2])
