#!/usr/bin/env python3
"""The committed creatures (content/art/creatures/*.glb, written by tools/art/creatures/export_all.py): each
is one skinned mesh within its budget of triangles, joints and bytes, every vertex held by joints of its own
skin with weights that add up, and the clips the game plays by name, as long as it expects, the looping ones
ending where they start."""
import math
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from props_test import ROOT, accessor_values, read_glb  # noqa: E402

CREATURES = os.path.join(ROOT, "content", "art", "creatures")

# name: {clip: (seconds, loops)}
CLIPS = {
    "Vitrak": {"idle": (3.0, True), "creep": (2.0, True), "lunge": (0.6, False), "scream": (1.2, False)},
    "Brother": {"idle": (4.0, True), "freed": (2.0, False)},
}
MAX_TRIANGLES, MAX_JOINTS, MAX_BROTLI = 10000, 64, 150 * 1024


def load(name):
    return read_glb(os.path.join(CREATURES, name + ".glb"))


def _mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def _local(node):
    t = node.get("translation", [0, 0, 0])
    x, y, z, w = node.get("rotation", [0, 0, 0, 1])
    s = node.get("scale", [1, 1, 1])
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
         [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
         [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    return [[r[i][0] * s[0], r[i][1] * s[1], r[i][2] * s[2], t[i]] for i in range(3)] + [[0, 0, 0, 1]]


def world_matrices(doc):
    nodes = doc["nodes"]
    parent = {c: i for i, n in enumerate(nodes) for c in n.get("children", [])}
    out = []
    for i in range(len(nodes)):
        m, at = _local(nodes[i]), i
        while at in parent:
            at = parent[at]
            m = _mul(_local(nodes[at]), m)
        out.append(m)
    return out


class CreaturesTest(unittest.TestCase):
    def test_one_skinned_mesh_within_budget(self):
        for name in CLIPS:
            doc, blob = load(name)
            self.assertEqual(len(doc["skins"]), 1, name)
            joints = doc["skins"][0]["joints"]
            self.assertLessEqual(len(joints), MAX_JOINTS, name)
            self.assertEqual(doc["accessors"][doc["skins"][0]["inverseBindMatrices"]]["count"], len(joints), name)
            skinned = [n for n in doc["nodes"] if "mesh" in n]
            self.assertEqual(len(skinned), 1, f"{name}: one mesh node")
            self.assertEqual(skinned[0].get("skin"), 0, f"{name}: the mesh is skinned")
            triangles = 0
            for prim in doc["meshes"][skinned[0]["mesh"]]["primitives"]:
                attrs = prim["attributes"]
                count = doc["accessors"][attrs["POSITION"]]["count"]
                for key in ("NORMAL", "TEXCOORD_0", "JOINTS_0", "WEIGHTS_0"):
                    self.assertEqual(doc["accessors"][attrs[key]]["count"], count, f"{name}: {key}")
                indices = accessor_values(doc, blob, prim["indices"])
                self.assertLess(max(i for (i,) in indices), count, name)
                triangles += len(indices) // 3
                for js, ws in zip(accessor_values(doc, blob, attrs["JOINTS_0"]),
                                  accessor_values(doc, blob, attrs["WEIGHTS_0"])):
                    self.assertAlmostEqual(sum(ws), 1.0, delta=0.01, msg=f"{name}: a vertex's weights")
                    for j, w in zip(js, ws):
                        if w > 0:
                            self.assertLess(j, len(joints), f"{name}: a weight on a joint past the skin")
            self.assertLessEqual(triangles, MAX_TRIANGLES, name)

    def test_nodes_at_rest_hold_the_mesh_as_modelled(self):
        # With no clip playing, every joint's node must sit where the mesh was bound to it: a file written
        # while a pose was showing would carry that pose as its rest and warp the figure.
        for name in CLIPS:
            doc, blob = load(name)
            world = world_matrices(doc)
            mesh = [i for i, n in enumerate(doc["nodes"]) if "mesh" in n][0]
            skin = doc["skins"][0]
            for joint, ibm in zip(skin["joints"], accessor_values(doc, blob, skin["inverseBindMatrices"])):
                bind = [[ibm[c * 4 + r] for c in range(4)] for r in range(4)]  # column-major
                got = _mul(world[joint], bind)
                err = max(abs(got[r][c] - world[mesh][r][c]) for r in range(4) for c in range(4))
                self.assertLess(err, 1e-4, f"{name}: joint {doc['nodes'][joint]['name']} is off its bind pose")

    @unittest.skipIf(shutil.which("brotli") is None, "brotli is not installed")
    def test_file_within_its_download_budget(self):
        for name in CLIPS:
            packed = subprocess.run(["brotli", "-c", "-q", "11", os.path.join(CREATURES, name + ".glb")],
                                    capture_output=True, check=True).stdout
            self.assertLessEqual(len(packed), MAX_BROTLI, name)

    def test_clips_named_timed_and_looping(self):
        for name, clips in CLIPS.items():
            doc, blob = load(name)
            joints = set(doc["skins"][0]["joints"])
            anims = {a["name"]: a for a in doc["animations"]}
            self.assertEqual(sorted(anims), sorted(clips), name)
            for clip, (seconds, loops) in clips.items():
                where = f"{name} {clip}"
                anim = anims[clip]
                self.assertTrue(any(c["target"]["path"] == "rotation" for c in anim["channels"]), where)
                for ch in anim["channels"]:
                    self.assertIn(ch["target"]["node"], joints, f"{where}: a channel off the skeleton")
                    sampler = anim["samplers"][ch["sampler"]]
                    times = [t for (t,) in accessor_values(doc, blob, sampler["input"])]
                    values = accessor_values(doc, blob, sampler["output"])
                    self.assertEqual(len(times), len(values), where)
                    self.assertTrue(all(a < b for a, b in zip(times, times[1:])), f"{where}: times go forward")
                    if len(times) > 2:  # a channel the clip moves spans the whole clip
                        self.assertAlmostEqual(times[0], 0.0, delta=1e-4, msg=where)
                        self.assertAlmostEqual(times[-1], seconds, delta=1e-3, msg=where)
                    if ch["target"]["path"] == "rotation":
                        for q in values:
                            self.assertAlmostEqual(math.sqrt(sum(c * c for c in q)), 1.0, delta=1e-3, msg=where)
                    if loops:
                        first, last = values[0], values[-1]
                        if ch["target"]["path"] == "rotation":  # q and -q are the same turn
                            same = abs(abs(sum(a * b for a, b in zip(first, last))) - 1.0) < 1e-4
                        else:
                            same = all(abs(a - b) < 1e-4 for a, b in zip(first, last))
                        self.assertTrue(same, f"{where}: joint {ch['target']['node']} {ch['target']['path']} "
                                              f"ends away from where it starts")


if __name__ == "__main__":
    unittest.main()
