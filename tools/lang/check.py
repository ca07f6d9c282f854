#!/usr/bin/env python3
"""Checks the string tables against the sources: the template content/lang/vitrak.pot is what
tools/lang/extract.py makes of them today, and each language's content/lang/<code>.po has every msgid of
the template with a non-empty msgstr that keeps the msgid's placeholders ({0}, {1}...), and no fuzzy entry.

    tools/lang/check.py [--root DIR] [--all] [CODE...]

Checks the languages named, else every language of content/lang/languages.json whose table is there; with
--all a language of the list without a table is a fault too. Prints one line per fault (the language and
the msgid) and exits 1 when there is any; entries the template no longer has are listed but pass.
"""
import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import extract  # noqa: E402

PLACEHOLDER = re.compile(r"\{\d+\}")
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\"}


class PoError(Exception):
    pass


def unquote(s, where):
    if len(s) < 2 or s[0] != '"' or s[-1] != '"':
        raise PoError(f"{where}: a string must start and end with \"")
    out, i, body = [], 0, s[1:-1]
    while i < len(body):
        c = body[i]
        if c == "\\":
            if i + 1 >= len(body) or body[i + 1] not in ESCAPES:
                raise PoError(f"{where}: bad escape")
            out.append(ESCAPES[body[i + 1]])
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def read_po(path):
    """The entries of a PO file: {(context, msgid): (msgstr, fuzzy)}, the header left out."""
    with open(path, encoding="utf-8") as f:
        return parse_po(f.read(), path)


def parse_po(text, path):
    entries = {}
    entry, field, flags = {}, None, set()

    def finish():
        nonlocal entry, field, flags
        if "msgid" in entry:
            key = (entry.get("msgctxt", ""), entry["msgid"])
            if key[1] or key[0]:
                if key in entries:
                    raise PoError(f"{path}: msgid {key[1]!r} is given twice")
                entries[key] = (entry.get("msgstr", ""), "fuzzy" in flags)
        entry, field, flags = {}, None, set()

    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        where = f"{path}:{number}"
        if not line:
            finish()
        elif line.startswith("#~"):
            continue
        elif line.startswith("#"):
            if "msgid" in entry:
                finish()
            if line.startswith("#,"):
                flags.update(x.strip() for x in line[2:].split(","))
        elif line.startswith('"'):
            if field is None:
                raise PoError(f"{where}: a string with no keyword before it")
            entry[field] += unquote(line, where)
        else:
            keyword, _, rest = line.partition(" ")
            if keyword not in ("msgctxt", "msgid", "msgstr"):
                raise PoError(f"{where}: unknown keyword {keyword!r}")
            if keyword in ("msgctxt", "msgid") and "msgid" in entry:
                finish()
            field = keyword
            entry[field] = unquote(rest.strip(), where)
    finish()
    return entries


def shown(text):
    return text.replace("\n", "\\n")


def check_language(code, path, template):
    faults, notes = [], []
    try:
        table = read_po(path)
    except (PoError, UnicodeDecodeError) as e:
        return [f"{code}: {e}"], notes
    for key in template:
        context, msgid = key
        label = f"{code}: " + (f"[{context}] " if context else "") + f'"{shown(msgid)}"'
        if key not in table or not table[key][0]:
            faults.append(f"{label}: missing")
            continue
        msgstr, fuzzy = table[key]
        if fuzzy:
            faults.append(f"{label}: fuzzy")
        wanted, got = sorted(PLACEHOLDER.findall(msgid)), sorted(PLACEHOLDER.findall(msgstr))
        if wanted != got:
            faults.append(f'{label}: the translation "{shown(msgstr)}" has {got or "no placeholder"}, '
                          f"the English {wanted or 'none'}")
    for key in table:
        if key not in template:
            notes.append(f'{code}: "{shown(key[1])}" is no longer in the template')
    return faults, notes


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=extract.ROOT)
    ap.add_argument("--all", action="store_true")
    ap.add_argument("codes", nargs="*")
    args = ap.parse_args()
    lang_dir = os.path.join(args.root, "content", "lang")
    faults, notes = [], []

    pot_path = os.path.join(args.root, extract.TEMPLATE)
    made = extract.template(args.root)
    try:
        with open(pot_path, encoding="utf-8") as f:
            on_disk = f.read()
    except OSError:
        on_disk = None
    if on_disk != made:
        faults.append(f"{extract.TEMPLATE} is out of date with the sources: run tools/lang/extract.py")
    # The tables are checked against what the sources give, even when the file on disk is stale.
    template = parse_po(made, extract.TEMPLATE)

    with open(os.path.join(lang_dir, "languages.json"), encoding="utf-8") as f:
        listed = [l["code"] for l in json.load(f)["languages"] if l["code"] != "en"]
    codes = args.codes or listed
    checked = []
    for code in codes:
        path = os.path.join(lang_dir, code + ".po")
        if not os.path.exists(path):
            if args.all or args.codes:
                faults.append(f"{code}: no table ({os.path.relpath(path, args.root)})")
            else:
                notes.append(f"{code}: no table yet, not checked")
            continue
        f_, n_ = check_language(code, path, template)
        faults += f_
        notes += n_
        checked.append(code)

    for line in notes:
        print("note:", line)
    for line in faults:
        print(line)
    print(f"{len(template)} texts; tables checked: {', '.join(checked) or 'none'}; {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
