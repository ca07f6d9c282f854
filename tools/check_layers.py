#!/usr/bin/env python3
"""Checks every include line under engine/, sdk/, game/ and apps/ against the layers of docs/architecture.md.

The document is the one source: its area table says which top folders may include which, its layer tables
(one per area, bottom to top) say which layer each path belongs to and which lower layers it may include,
and its exceptions table lists the includes that break the order today, each with its reason. An include
against the order that is not an exception fails the check, and so does an exception that no longer
happens, so the list only shrinks.

    tools/check_layers.py [--root DIR] [--doc PATH]

Exits 0 when every include agrees, 1 with one line per fault otherwise, 2 when the document cannot be read.
"""
import argparse
import os
import re
import sys

AREA_HEADER = ["area", "may include"]
LAYER_HEADER = ["layer", "paths", "may include", "holds"]
EXCEPTION_HEADER = ["file", "includes", "why"]
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".inl")
# Quoted or bracketed: a project header written with brackets is still a project header.
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
CODE = re.compile(r"`([^`]+)`")


class DocError(Exception):
    pass


class Layer:
    def __init__(self, area, name, paths, allowed, row):
        self.area = area
        self.name = name
        self.paths = paths
        self.allowed = allowed
        self.row = row

    def label(self):
        return f"{self.area}/{self.name}" if self.name != self.area else self.area


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def tables(text):
    """Every markdown table in the text: (header cells lowered, rows of cells, line number of the header)."""
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        if lines[i].lstrip().startswith("|") and i + 1 < len(lines) and re.match(r"^\s*\|[\s:|-]+\|\s*$", lines[i + 1]):
            header = [c.lower() for c in cells(lines[i])]
            start = i + 1
            rows = []
            i += 2
            while i < len(lines) and lines[i].lstrip().startswith("|"):
                rows.append((cells(lines[i]), i + 1))
                i += 1
            yield header, rows, start
        else:
            i += 1


def names(cell):
    """The names in a cell: code spans, or plain words separated by commas; a dash means none."""
    spans = CODE.findall(cell)
    if spans:
        return spans
    return [w.strip() for w in cell.split(",") if w.strip() and w.strip() not in ("-", "—", "nothing")]


def read_doc(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    areas = {}
    layers = []
    exceptions = []
    for header, rows, line in tables(text):
        if header == AREA_HEADER:
            for row, n in rows:
                area = names(row[0])[0].rstrip("/")
                allowed = [a.rstrip("/") for a in names(row[1])]
                for a in allowed:
                    if a not in areas:
                        raise DocError(f"{path}:{n}: area {area} may include {a}, which is not listed above it")
                areas[area] = allowed
        elif header == LAYER_HEADER:
            seen = {}
            for row, n in rows:
                paths = names(row[1])
                if not paths:
                    raise DocError(f"{path}:{n}: layer {row[0]} names no paths")
                area = paths[0].split("/")[0]
                if any(p.split("/")[0] != area for p in paths):
                    raise DocError(f"{path}:{n}: layer {row[0]} mixes areas")
                name = names(row[0])[0]
                allowed = names(row[2])
                for a in allowed:
                    if a not in seen:
                        raise DocError(f"{path}:{n}: layer {name} may include {a}, which is not a layer below it "
                                       f"in its table (tables run bottom to top)")
                layer = Layer(area, name, paths, set(allowed), n)
                seen[name] = layer
                layers.append(layer)
        elif header == EXCEPTION_HEADER:
            for row, n in rows:
                source, target, why = names(row[0]), names(row[1]), row[2].strip()
                if len(source) != 1 or len(target) != 1 or not why:
                    raise DocError(f"{path}:{n}: an exception names one file, one include and its reason")
                exceptions.append({"file": source[0], "includes": target[0], "why": why, "line": n, "used": False})
    if not areas or not layers:
        raise DocError(f"{path}: no area table ({' | '.join(AREA_HEADER)}) or no layer table "
                       f"({' | '.join(LAYER_HEADER)})")
    for layer in layers:
        if layer.area not in areas:
            raise DocError(f"{path}:{layer.row}: layer {layer.name} is in {layer.area}, which the area table lacks")
    return areas, layers, exceptions


def matches(pattern, path):
    """A pattern is a file, a folder (ending in /), or the start of file names (game/flow/GameManager)."""
    return path == pattern or path.startswith(pattern)


def layer_of(path, layers):
    best, length = None, -1
    for layer in layers:
        for p in layer.paths:
            if matches(p, path) and len(p) > length:
                best, length = layer, len(p)
    return best


def allowed(source, target, areas):
    if source is target:
        return True
    if source.area != target.area:
        return target.area in areas[source.area]
    return target.name in source.allowed


def sources(root, areas):
    for area in sorted(areas):
        top = os.path.join(root, area)
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for f in sorted(files):
                if f.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(folder, f)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def check(root, doc):
    areas, layers, exceptions = read_doc(doc)
    faults = []
    for rel, full in sources(root, areas):
        source = layer_of(rel, layers)
        if source is None:
            faults.append(f"{rel}: in no layer of {os.path.relpath(doc, root)}")
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m or m.group(1).split("/")[0] not in areas:
                    continue
                included = m.group(1)
                target = layer_of(included, layers)
                if target is None:
                    faults.append(f"{rel}:{number}: includes {included}, which is in no layer")
                    continue
                if allowed(source, target, areas):
                    continue
                excused = [e for e in exceptions if matches(e["file"], rel) and matches(e["includes"], included)]
                for e in excused:
                    e["used"] = True
                if not excused:
                    faults.append(f"{rel}:{number}: includes {included}: {source.label()} may not include "
                                  f"{target.label()}")
    for e in exceptions:
        if not e["used"]:
            faults.append(f"{os.path.relpath(doc, root)}:{e['line']}: the exception {e['file']} -> {e['includes']} "
                          f"no longer happens; remove it")
    return faults, sum(1 for e in exceptions if e["used"])


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--root", default=here, help="the tree to check (default: this checkout)")
    parser.add_argument("--doc", help="the layer document (default: ROOT/docs/architecture.md)")
    args = parser.parse_args(argv)
    doc = args.doc or os.path.join(args.root, "docs", "architecture.md")
    try:
        faults, excused = check(args.root, doc)
    except (DocError, OSError) as e:
        print(f"check_layers: {e}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) against the order of {os.path.relpath(doc, args.root)}")
        return 1
    print(f"check_layers: every include agrees with the layers ({excused} listed exception(s))")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
