#!/usr/bin/env python3
"""The layer check over a tiny tree: a clean tree passes, and each kind of include against the order fails."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

DOC = textwrap.dedent("""\
    | Area | May include |
    |---|---|
    | `engine` | — |
    | `game` | `engine` |

    | Layer | Paths | May include | Holds |
    |---|---|---|---|
    | `core` | `engine/core/` | — | |
    | `scene` | `engine/scene/` | `core` | |
    | `audio` | `engine/audio/` | `core`, `scene` | |
    | `input` | `engine/input/` | `core`, `scene` | |

    | Layer | Paths | May include | Holds |
    |---|---|---|---|
    | `state` | `game/flow/` | — | |
    | `boss` | `game/flow/Boss` | `state` | |

    {exceptions}
    """)

EXCEPTIONS = textwrap.dedent("""\
    | File | Includes | Why |
    |---|---|---|
    {rows}
    """)

TREE = {
    "engine/core/Math.hpp": [],
    "engine/scene/World.hpp": ["engine/core/Math.hpp", "<vector>"],
    "engine/audio/Clip.cpp": ["engine/scene/World.hpp", "engine/audio/Clip.hpp"],
    "engine/audio/Clip.hpp": [],
    "engine/input/Keys.cpp": ["engine/core/Math.hpp"],
    "game/flow/State.hpp": ["engine/scene/World.hpp"],
    "game/flow/Boss.cpp": ["game/flow/State.hpp", "engine/audio/Clip.hpp"],
}


def run(tree, exception_rows=(), doc=DOC):
    with tempfile.TemporaryDirectory() as root:
        for path, includes in tree.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                for inc in includes:
                    f.write(f"#include {inc}\n" if inc.startswith("<") else f'#include "{inc}"\n')
        exceptions = EXCEPTIONS.format(rows="\n".join(exception_rows)) if exception_rows else ""
        os.makedirs(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "architecture.md"), "w") as f:
            f.write(doc.format(exceptions=exceptions))
        done = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def broken(path, include):
    tree = {k: list(v) for k, v in TREE.items()}
    tree.setdefault(path, []).append(include)
    return tree


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_in_order_passes(self):
        code, out = run(TREE)
        self.assertEqual(code, 0, out)

    def test_an_include_against_the_order_fails_naming_its_line(self):
        cases = [
            # (file, include, what the fault says)
            ("engine/core/Math.hpp", "engine/scene/World.hpp", "engine/core/Math.hpp:1: includes engine/scene/World.hpp: engine/core may not include engine/scene"),
            ("engine/core/Math.hpp", "<engine/scene/World.hpp>", "engine/core may not include engine/scene"),
            ("engine/audio/Clip.hpp", "engine/input/Keys.hpp", "engine/audio may not include engine/input"),  # peers
            ("engine/scene/World.hpp", "game/flow/State.hpp", "engine/scene may not include game/state"),  # areas
            ("game/flow/State.hpp", "game/flow/Boss.hpp", "game/state may not include game/boss"),  # file prefix
            ("engine/core/Math.hpp", "engine/render/Mesh.hpp", "includes engine/render/Mesh.hpp, which is in no layer"),
            ("engine/render/Mesh.cpp", "engine/core/Math.hpp", "engine/render/Mesh.cpp: in no layer"),
        ]
        for path, include, says in cases:
            with self.subTest(path=path, include=include):
                code, out = run(broken(path, include))
                self.assertEqual(code, 1, out)
                self.assertIn(says, out)

    def test_a_listed_exception_passes_and_a_stale_one_fails(self):
        row = "| `engine/core/` | `engine/scene/World.hpp` | the reason |"
        code, out = run(broken("engine/core/Math.hpp", "engine/scene/World.hpp"), [row])
        self.assertEqual(code, 0, out)
        code, out = run(TREE, [row])
        self.assertEqual(code, 1, out)
        self.assertIn("no longer happens", out)

    def test_a_table_not_bottom_to_top_is_refused(self):
        doc = DOC.replace("| `core` | `engine/core/` | — |", "| `core` | `engine/core/` | `scene` |")
        code, out = run(TREE, doc=doc)
        self.assertEqual(code, 2, out)
        self.assertIn("not a layer below it", out)


if __name__ == "__main__":
    unittest.main()
