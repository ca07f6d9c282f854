#!/usr/bin/env python3
"""The content folder as the web build ships it: every JSON file rewritten without the whitespace that
makes it readable (the same values, keys in the same order), the string tables without their translators'
comments (the "#," flags stay: a fuzzy entry must still read as one), the translators' template left out
(the game never reads it), everything else copied as it is.

    pack_content.py SOURCE_DIR DEST_DIR [TABLES_DIR [ART_PACK]]

With TABLES_DIR the string tables go there instead (the page fetches the one it reads, so a first visit
downloads one language, not all), and the language list keeps only the languages with a table.
DEST_DIR (and TABLES_DIR) end up holding exactly SOURCE_DIR's files, but for the models and textures under
art/ that nothing shipped names (by their content-relative path, in a JSON file or in a shipped model's own
JSON): art that is made before a scene places it costs the first visit nothing. The repository's files stay
the readable ones; the desktop build and the tests read those directly. Compact JSON is a fifth less of the
first visit's content after brotli.

With ART_PACK the shipped art goes into that one file instead of DEST_DIR: the page fetches it after the
menu is up and writes its files into the content folder. It is the line "vitrak-art 1", then for each file
(by content-relative path, "art/house.glb") the line "<path> <bytes>" and the file's bytes. A pack whose
bytes are unchanged is left as it is.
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


def _load_json(src, rel):
    with open(src, encoding="utf-8") as f:
        try:
            return json.load(f)
        except json.JSONDecodeError as e:
            sys.exit(f"pack_content: {rel}: {e}")


def _compact(src, rel):
    return json.dumps(_load_json(src, rel), ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def _read(src):
    with open(src, "rb") as f:
        return f.read()


LEFT_OUT = {os.path.join("lang", "vitrak.pot")}


def without_comments(text):
    return "".join(line for line in text.splitlines(keepends=True)
                   if not line.startswith("#") or line.startswith("#,"))


def remove_others(folder, wanted):
    for root, _dirs, files in os.walk(folder, topdown=False):
        for name in files:
            path = os.path.join(root, name)
            if os.path.relpath(path, folder) not in wanted:
                os.remove(path)
        if root != folder and not os.listdir(root):
            os.rmdir(root)


ART_HEADER = b"vitrak-art 1\n"


def write_art_pack(path, files):
    out = bytearray(ART_HEADER)
    for rel in sorted(files):
        out += f"{rel} {len(files[rel])}\n".encode("utf-8") + files[rel]
    try:
        with open(path, "rb") as f:
            if f.read() == out:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(out)


def pack(source, dest, tables=None, art_pack=None):
    wanted, wanted_tables = set(), set()
    streamed = {}
    art = named_art(source)
    table_codes = {os.path.splitext(n)[0] for n in os.listdir(os.path.join(source, "lang")) if n.endswith(".po")} \
        if os.path.isdir(os.path.join(source, "lang")) else set()
    for root, _dirs, files in os.walk(source):
        for name in files:
            src = os.path.join(root, name)
            rel = os.path.relpath(src, source)
            if rel in LEFT_OUT:
                continue
            if rel.replace(os.sep, "/").startswith(ART) and rel.replace(os.sep, "/") not in art:
                continue
            if art_pack and rel.replace(os.sep, "/").startswith(ART):
                streamed[rel.replace(os.sep, "/")] = _compact(src, rel) if name.endswith(".json") else _read(src)
                continue
            if tables and name.endswith(".po"):
                out = os.path.join(tables, name)
                wanted_tables.add(name)
            else:
                out = os.path.join(dest, rel)
                wanted.add(rel)
            os.makedirs(os.path.dirname(out), exist_ok=True)
            if name.endswith(".json"):
                data = _load_json(src, rel)
                if tables and rel == os.path.join("lang", "languages.json"):
                    data["languages"] = [l for l in data["languages"] if l["code"] == "en" or l["code"] in table_codes]
                text = json.dumps(data, ensure_ascii=False, separators=(",", ":"))
                with open(out, "w", encoding="utf-8") as f:
                    f.write(text)
            elif name.endswith(".po"):
                with open(src, encoding="utf-8") as f:
                    text = without_comments(f.read())
                with open(out, "w", encoding="utf-8") as f:
                    f.write(text)
            else:
                shutil.copyfile(src, out)
    remove_others(dest, wanted)
    if art_pack:
        write_art_pack(art_pack, streamed)
    if tables:
        remove_others(tables, wanted_tables)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4, 5):
        sys.exit("usage: pack_content.py SOURCE_DIR DEST_DIR [TABLES_DIR [ART_PACK]]")
    pack(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) >= 4 else None, sys.argv[4] if len(sys.argv) == 5 else None)
