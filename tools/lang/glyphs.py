#!/usr/bin/env python3
"""The characters the interface font must draw: every character of the English texts (the template), of
every language's table and of the languages' own names (content/lang/languages.json).

    tools/lang/glyphs.py --text-file OUT [--root DIR]   write them to OUT, for pyftsubset --text-file
    tools/lang/glyphs.py --check FONT [--root DIR]      exit 1, naming each character FONT has no glyph for

The check reads the font's character map (cmap formats 4 and 12) itself, so it needs no font library.
"""
import argparse
import glob
import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402
import extract  # noqa: E402


def characters(root):
    """{character: [where it is needed, ...]} over the template, the tables and the language names."""
    needed = {}

    def add(text, where):
        for c in text:
            if c.isprintable() and not c.isspace():
                needed.setdefault(c, [])
                if where not in needed[c]:
                    needed[c].append(where)

    for context, msgid in check.parse_po(extract.template(root), extract.TEMPLATE):
        add(msgid, "en")
    for path in sorted(glob.glob(os.path.join(root, "content", "lang", "*.po"))):
        code = os.path.splitext(os.path.basename(path))[0]
        for msgstr, _ in check.read_po(path).values():
            add(msgstr, code)
    with open(os.path.join(root, "content", "lang", "languages.json"), encoding="utf-8") as f:
        for language in json.load(f)["languages"]:
            add(language["name"], "the name " + language["name"])
    return needed


def font_codepoints(path):
    """Every codepoint the font's Unicode character maps give a glyph."""
    with open(path, "rb") as f:
        data = f.read()
    tables = {}
    (count,) = struct.unpack_from(">H", data, 4)
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        tables[tag] = (offset, length)
    if b"cmap" not in tables:
        raise ValueError(f"{path}: no cmap table")
    base = tables[b"cmap"][0]
    (subtables,) = struct.unpack_from(">H", data, base + 2)
    points = set()
    for i in range(subtables):
        platform, encoding, offset = struct.unpack_from(">HHI", data, base + 4 + 8 * i)
        if (platform, encoding) not in ((0, 3), (0, 4), (3, 1), (3, 10), (0, 6)):
            continue
        sub = base + offset
        (fmt,) = struct.unpack_from(">H", data, sub)
        if fmt == 4:
            (segx2,) = struct.unpack_from(">H", data, sub + 6)
            ends = sub + 14
            starts = ends + segx2 + 2
            deltas = starts + segx2
            ranges = deltas + segx2
            for s in range(segx2 // 2):
                (end,) = struct.unpack_from(">H", data, ends + 2 * s)
                (start,) = struct.unpack_from(">H", data, starts + 2 * s)
                (delta,) = struct.unpack_from(">h", data, deltas + 2 * s)
                (range_offset,) = struct.unpack_from(">H", data, ranges + 2 * s)
                for c in range(start, end + 1):
                    if c == 0xFFFF:
                        continue
                    if range_offset == 0:
                        glyph = (c + delta) & 0xFFFF
                    else:
                        at = ranges + 2 * s + range_offset + 2 * (c - start)
                        (glyph,) = struct.unpack_from(">H", data, at)
                        glyph = (glyph + delta) & 0xFFFF if glyph else 0
                    if glyph:
                        points.add(c)
        elif fmt == 12:
            (groups,) = struct.unpack_from(">I", data, sub + 12)
            for g in range(groups):
                start, end, glyph = struct.unpack_from(">III", data, sub + 16 + 12 * g)
                for c in range(start, end + 1):
                    if glyph + (c - start):
                        points.add(c)
    return points


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=extract.ROOT)
    ap.add_argument("--text-file")
    ap.add_argument("--check")
    args = ap.parse_args()
    needed = characters(args.root)
    if args.text_file:
        os.makedirs(os.path.dirname(os.path.abspath(args.text_file)), exist_ok=True)
        with open(args.text_file, "w", encoding="utf-8") as f:
            f.write("".join(sorted(needed)) + "\n")
    if args.check:
        have = font_codepoints(args.check)
        missing = sorted(c for c in needed if ord(c) not in have)
        for c in missing:
            print(f"{args.check}: no glyph for {c!r} (U+{ord(c):04X}), needed by {', '.join(needed[c])}")
        print(f"{len(needed)} characters, {len(missing)} without a glyph")
        return 1 if missing else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
