#!/usr/bin/env python3
"""Rebuilds the committed art: runs Blender headless over the art scripts, writing into content/art/.

    python3 tools/art/build.py            # from anywhere; needs `blender` (scripts/art.sh installs it)

Deterministic: fixed seeds, a fixed thread count for Cycles, our own PNG writer; the same Blender gives
the same bytes. docs/art.md says what it makes and how to add to it.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "content", "art")


def blender(script, *args):
    cmd = ["blender", "-b", "--factory-startup", "--python-use-system-env", "--python-exit-code", "1", "--python",
           os.path.join(HERE, script), "--", *args]
    # Blender's Python takes its standard library from the first python3 on PATH: the system's, which
    # has numpy, rather than one a version manager put in front.
    # Its UV packing walks sets of faces, so Python's string hashing is fixed for the same order each run.
    env = dict(os.environ, PATH="/usr/bin:/bin:" + os.environ.get("PATH", ""), PYTHONHASHSEED="0")
    env.pop("PYTHONPATH", None)
    run = subprocess.run(cmd, capture_output=True, text=True, env=env)
    for line in run.stdout.splitlines():
        if line.startswith("art:"):
            print(line)
    if run.returncode != 0:
        sys.stderr.write(run.stdout[-4000:] + run.stderr[-4000:])
        sys.exit(f"build: {script} failed")


def main():
    os.makedirs(OUT, exist_ok=True)
    blender("world.py", "--out", OUT)
    # Furniture and props, then the creatures: each writes its models under content/art/ and its previews
    # under docs/art/.
    blender("props/export_all.py")
    blender("creatures/export_all.py")


if __name__ == "__main__":
    main()
