#!/usr/bin/env python3
"""Writes the skinned glTF fixture the engine tests read (tests/data/content/art/bend.glb): a bar two metres
tall standing on the origin, bound to two joints, Lower at the foot and Upper one metre up, with three
animations; the same file seeds the glTF reader's fuzz target (tests/fuzz/gltf-corpus/). Deterministic: run it again and the file comes out the same.

    python3 tests/data/make_skin_fixture.py

The bar is a box 0.2 m square in rings at heights 0, 0.5, 1, 1.5 and 2. Rings below 1 m follow Lower,
above it Upper, and the ring at 1 m half of each; its JOINTS_0 are u8 and WEIGHTS_0 normalised u8 that add
up to 254/255, so the reader's renormalising shows.

Animations (glTF axes):
  "bend":  Upper turns about +Z from 0 to 90 degrees, linear, keys at 0 and 1 s.
  "lift":  Lower's translation steps: (0, 0, 0) at 0 s, (0, 0, 1) at 0.5 s, (0, 2, 1) at 1 s.
  "swell": Upper's scale along a cubic spline from 1 to 2 over 1 s, flat tangents.
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gltf_fixtures import ART, CORPUS, Glb  # noqa: E402


def bend():
    g = Glb()
    heights = [0.0, 0.5, 1.0, 1.5, 2.0]
    corners = [(-0.1, -0.1), (0.1, -0.1), (0.1, 0.1), (-0.1, 0.1)]
    positions, normals, joints, weights = [], [], [], []
    for h in heights:
        for x, z in corners:
            positions.append((x, h, z))
            length = math.hypot(x, z)
            normals.append((x / length, 0.0, z / length))
            if h < 1.0:
                joints.append((0, 0, 0, 0))
                weights.append((255, 0, 0, 0))
            elif h > 1.0:
                joints.append((1, 0, 0, 0))
                weights.append((255, 0, 0, 0))
            else:
                joints.append((0, 1, 0, 0))
                weights.append((127, 127, 0, 0))
    indices = []
    for ring in range(len(heights) - 1):
        for side in range(4):
            a = ring * 4 + side
            b = ring * 4 + (side + 1) % 4
            c, d = a + 4, b + 4
            indices += [a, b, d, a, d, c]
    attributes = {"POSITION": g.floats("VEC3", positions, 3), "NORMAL": g.floats("VEC3", normals, 3),
                  "JOINTS_0": g.accessor("B", 5121, "VEC4", joints, 4),
                  "WEIGHTS_0": g.accessor("B", 5121, "VEC4", weights, 4)}
    g.doc["accessors"][attributes["WEIGHTS_0"]]["normalized"] = True
    pos = g.doc["accessors"][attributes["POSITION"]]
    pos["min"], pos["max"] = [-0.1, 0, -0.1], [0.1, 2, 0.1]
    g.doc["meshes"] = [{"name": "Bar", "primitives": [{"attributes": attributes, "indices": g.indices(indices, 5123)}]}]

    def translation(y):
        return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -y, 0, 1]

    g.doc["skins"] = [{"name": "BarSkin", "joints": [2, 3],
                       "inverseBindMatrices": g.floats("MAT4", [translation(0.0), translation(1.0)], 16)}]
    g.doc["nodes"] = [
        {"name": "Rig", "children": [1, 2]},
        {"name": "Bar", "mesh": 0, "skin": 0},
        {"name": "Lower", "children": [3]},
        {"name": "Upper", "translation": [0, 1, 0]},
    ]
    g.doc["scenes"] = [{"nodes": [0]}]
    g.doc["scene"] = 0

    s = math.sqrt(0.5)
    times01 = g.floats("SCALAR", [0.0, 1.0], 1)
    bend_rotations = g.floats("VEC4", [(0, 0, 0, 1), (0, 0, s, s)], 4)
    lift_times = g.floats("SCALAR", [0.0, 0.5, 1.0], 1)
    lift_values = g.floats("VEC3", [(0, 0, 0), (0, 0, 1), (0, 2, 1)], 3)
    # Cubic spline outputs: in-tangent, value, out-tangent for each key.
    swell_values = g.floats("VEC3", [(0, 0, 0), (1, 1, 1), (0, 0, 0), (0, 0, 0), (2, 2, 2), (0, 0, 0)], 3)
    g.doc["animations"] = [
        {"name": "bend", "samplers": [{"input": times01, "output": bend_rotations}],
         "channels": [{"sampler": 0, "target": {"node": 3, "path": "rotation"}}]},
        {"name": "lift", "samplers": [{"input": lift_times, "output": lift_values, "interpolation": "STEP"}],
         "channels": [{"sampler": 0, "target": {"node": 2, "path": "translation"}}]},
        {"name": "swell", "samplers": [{"input": times01, "output": swell_values, "interpolation": "CUBICSPLINE"}],
         "channels": [{"sampler": 0, "target": {"node": 3, "path": "scale"}}]},
    ]
    return g.bytes()


if __name__ == "__main__":
    for folder in (ART, CORPUS):
        with open(os.path.join(folder, "bend.glb"), "wb") as f:
            f.write(bend())
