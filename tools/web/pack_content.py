#!/usr/bin/env python3
"""The content folder as the web build ships it: every JSON file rewritten without the whitespace that
makes it readable (the same values, keys in the same order), the string tables without their translators'
comments (the "#," flags stay: a fuzzy entry must still read as one), the translators' template left out
(the game never reads it), everything else copied as it is.

    pack_content.py SOURCE_DIR DEST_DIR

DEST_DIR ends up holding exactly SOURCE_DIR's files. The repository's files stay the readable ones; the
desktop build and the tests read those directly. Compact JSON is a fifth less of the first visit's content
after brotli.
"""
import json
import os
import shutil
import sys


LEFT_OUT = {os.path.join("lang", "vitrak.pot")}


def without_comments(text):
    return "".join(line for line in text.splitlines(keepends=True)
                   if not line.startswith("#") or line.startswith("#,"))


def pack(source, dest):
    wanted = set()
    for root, _dirs, files in os.walk(source):
        for name in files:
            src = os.path.join(root, name)
            rel = os.path.relpath(src, source)
            if rel in LEFT_OUT:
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
            elif name.endswith(".po"):
                with open(src, encoding="utf-8") as f:
                    text = without_comments(f.read())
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
