#!/usr/bin/env python3
"""Collects every text the player reads or hears and writes the translators' template, content/lang/vitrak.pot.

Where the texts are:
  - content/ scenes and prefabs (the demo room aside): the components and fields of TEXT_FIELDS below;
  - content/audio/voices.json: each spoken line, which is also its subtitle;
  - the C++ under engine/, game/ and apps/: the literals marked with playerText("...") or
    playerText("context", "..."), which may hold placeholders such as {0}.
A text with no letter in it (a number, a symbol), or one of SYMBOLS, is left out: it reads the same in every
language.

    tools/lang/extract.py            write content/lang/vitrak.pot
    tools/lang/extract.py --check    exit 1 when the template on disk differs from what the sources give
    tools/lang/extract.py --stdout   print the template

Entries are ordered by first appearance (files in sorted order), so the template changes only where a text does.
"""
import argparse
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEMPLATE = os.path.join("content", "lang", "vitrak.pot")
SKIPPED_CONTENT = ("content/demo/", "content/lang/", "content/audio/")
SOURCE_DIRS = ("engine", "game", "apps")
SOURCE_SUFFIXES = (".cpp", ".hpp")

# Component type -> the fields holding player-visible text. A field path's "[]" steps into every element of
# a list; a text field may sit beside a "context" field of the same record, which becomes its msgctxt.
TEXT_FIELDS = {
    "Text": ["text"],
    "HintManager": ["hintsList[].Instruction", "hintsList[].Hint[]"],
    "ItemPlacer": ["itemToolTip"],
    "UiManager": ["actionLabels[].label"],
}

# Drawn with letters but read as symbols: the close cross and the pause bars.
SYMBOLS = {"X", "II"}

C_STRING = r'"((?:[^"\\\n]|\\.)*)"'
MARKED = re.compile(r"\bplayerText\(\s*" + C_STRING + r"(?:\s*,\s*" + C_STRING + r")?\s*\)")
C_ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


class Catalog:
    def __init__(self):
        self.entries = {}  # (context, text) -> list of references, in insertion order

    def add(self, text, ref, context=""):
        if not isinstance(text, str) or text in SYMBOLS or not any(c.isalpha() for c in text):
            return
        refs = self.entries.setdefault((context, text), [])
        if ref not in refs:
            refs.append(ref)


def field_values(record, path):
    """The values at a dotted field path, '[]' meaning every element of a list."""
    values = [record]
    for step in path.split("."):
        many = step.endswith("[]")
        key = step[:-2] if many else step
        nxt = []
        for v in values:
            if isinstance(v, dict) and key in v:
                got = v[key]
                if many and isinstance(got, list):
                    nxt.extend(got)
                elif not many:
                    nxt.append(got)
        values = nxt
    return values


def context_of(record, path):
    """The msgctxt beside a field: a "context" key in the record that holds the field's last step."""
    parents = field_values(record, path.rsplit(".", 1)[0]) if "." in path else [record]
    for p in parents:
        if isinstance(p, dict) and isinstance(p.get("context"), str):
            return p["context"]
    return ""


def walk_components(node, found):
    if isinstance(node, dict):
        kind = node.get("type")
        if isinstance(kind, str) and kind in TEXT_FIELDS and isinstance(node.get("fields"), dict):
            found.append((kind, node["fields"]))
        for v in node.values():
            walk_components(v, found)
    elif isinstance(node, list):
        for v in node:
            walk_components(v, found)


def content_files(root):
    for base, dirs, files in os.walk(os.path.join(root, "content")):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(".json"):
                rel = os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/")
                if not rel.startswith(SKIPPED_CONTENT):
                    yield rel


def collect_content(root, catalog):
    for rel in content_files(root):
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            doc = json.load(f)
        found = []
        walk_components(doc, found)
        for kind, fields in found:
            for path in TEXT_FIELDS[kind]:
                context = context_of(fields, path)
                for value in field_values(fields, path):
                    catalog.add(value, rel, context)


def collect_voices(root, catalog):
    rel = "content/audio/voices.json"
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        doc = json.load(f)
    for line in doc.get("lines", []):
        catalog.add(line.get("text"), rel)


def c_unescape(s):
    return re.sub(r"\\(.)", lambda m: C_ESCAPES.get(m.group(1), m.group(1)), s)


def collect_code(root, catalog):
    for top in SOURCE_DIRS:
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(base, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8") as f:
                    source = f.read()
                for m in MARKED.finditer(source):
                    if m.group(2) is None:
                        catalog.add(c_unescape(m.group(1)), rel)
                    else:
                        catalog.add(c_unescape(m.group(2)), rel, c_unescape(m.group(1)))


def po_quote(s):
    return s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t").replace("\n", "\\n")


def po_string(keyword, s):
    """A PO string; one with line breaks is written one source line per line, as gettext's tools do."""
    if "\n" not in s.rstrip("\n"):
        return f'{keyword} "{po_quote(s)}"\n'
    parts = s.split("\n")
    pieces = [p + "\n" for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
    return f'{keyword} ""\n' + "".join(f'"{po_quote(p)}"\n' for p in pieces)


HEADER = (
    "# The player-visible texts of Vitrak, in English. Made by tools/lang/extract.py: do not edit by hand.\n"
    "# Each language's table is content/lang/<code>.po, with these msgids and its own msgstrs.\n"
    'msgid ""\n'
    'msgstr ""\n'
    '"Project-Id-Version: Vitrak\\n"\n'
    '"MIME-Version: 1.0\\n"\n'
    '"Content-Type: text/plain; charset=UTF-8\\n"\n'
    '"Content-Transfer-Encoding: 8bit\\n"\n'
)


def template(root):
    catalog = Catalog()
    collect_content(root, catalog)
    collect_voices(root, catalog)
    collect_code(root, catalog)
    out = [HEADER]
    for (context, text), refs in catalog.entries.items():
        entry = "\n"
        if "{" in text:
            entry += "#. {0}, {1}... are filled in by the game: keep each of them\n"
        entry += "".join(f"#: {r}\n" for r in refs)
        if context:
            entry += po_string("msgctxt", context)
        entry += po_string("msgid", text)
        entry += 'msgstr ""\n'
        out.append(entry)
    return "".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=ROOT)
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--stdout", action="store_true")
    args = ap.parse_args()
    text = template(args.root)
    path = os.path.join(args.root, TEMPLATE)
    if args.stdout:
        sys.stdout.write(text)
        return 0
    if args.check:
        try:
            with open(path, encoding="utf-8") as f:
                on_disk = f.read()
        except OSError:
            on_disk = None
        if on_disk != text:
            print(f"{TEMPLATE} is out of date with the sources: run tools/lang/extract.py")
            return 1
        print(f"{TEMPLATE} is up to date")
        return 0
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
