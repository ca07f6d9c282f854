"""The brother rigged: the boy from the props (tools/art/props/brother.py) on a skeleton of his own, huddled in
the cage or getting up when he is let out. The floor between his feet is the origin; he faces -Y."""
import math

import bpy

from props.brother import build_brother as build_figure

from . import rig

BONES = [
    ("Root", None, (0, 0, 0), (0, 0, 0.2)),
    ("Hips", "Root", (0, 0, 0.55), (0, 0, 0.67)),
    ("Spine", "Hips", (0, 0, 0.67), (0, 0.0, 0.82)),
    ("Chest", "Spine", (0, 0.0, 0.82), (0, -0.01, 0.95)),
    ("Neck", "Chest", (0, -0.01, 0.95), (0, -0.025, 1.0)),
    ("Head", "Neck", (0, -0.025, 1.0), (0, -0.03, 1.17)),
]
for x, side in ((1, "L"), (-1, "R")):
    BONES += [
        (f"UpperArm.{side}", "Chest", (x * 0.16, 0, 0.93), (x * 0.15, -0.05, 0.72)),
        (f"Forearm.{side}", f"UpperArm.{side}", (x * 0.15, -0.05, 0.72), (x * 0.05, -0.13, 0.7)),
        (f"Hand.{side}", f"Forearm.{side}", (x * 0.05, -0.13, 0.7), (x * 0.02, -0.17, 0.7)),
        (f"Thigh.{side}", "Hips", (x * 0.07, 0, 0.6), (x * 0.066, 0.005, 0.34)),
        (f"Shin.{side}", f"Thigh.{side}", (x * 0.066, 0.005, 0.34), (x * 0.063, 0.01, 0.07)),
        (f"Foot.{side}", f"Shin.{side}", (x * 0.063, 0.01, 0.07), (x * 0.063, -0.1, 0.02)),
    ]


def build_brother(rng):
    """The props' boy with his head's parts brought under the root, so the whole figure is one mesh."""
    root = build_figure(rng)
    head = [o for o in root.children if o.name == "Head"][0]
    bpy.context.view_layer.update()  # the new objects' world matrices
    for o in sorted(head.children, key=lambda o: o.name):
        m = o.matrix_world.copy()
        o.parent = root
        o.matrix_world = m
    bpy.data.objects.remove(head)
    return root


def _both(pose):
    out = {}
    for k, (rx, ry, rz) in pose.items():
        out[k] = (rx, ry, rz)
        if k.endswith(".L"):
            out[k[:-2] + ".R"] = (rx, -ry, -rz)
    return out


# Sitting on his heels, knees drawn up to his chest, arms round them, head down on them.
HUDDLE = _both({
    "Hips": (-10, 0, 0), "Spine": (28, 0, 0), "Chest": (18, 0, 0), "Neck": (14, 0, 0), "Head": (18, 0, 6),
    "Thigh.L": (-105, 0, 8), "Shin.L": (135, 0, 0), "Foot.L": (-30, 0, 0),
    "UpperArm.L": (-40, 0, -6), "Forearm.L": (-10, 0, 6), "Hand.L": (0, 0, 0),
})
HUDDLE["Root@"] = (0, 0.12, -0.36)

STAND = _both({"Spine": (6, 0, 0), "Head": (4, 0, 0), "UpperArm.L": (6, 0, 4), "Forearm.L": (30, 0, -30)})


def idle(rng, seconds):
    looks = sorted(rng.uniform(0.15, 0.6) * seconds for _ in range(1))

    def at(t):
        b = math.sin(2 * math.pi * t * 3 / seconds)  # three shallow, quick breaths a loop
        up = sum(rig.smooth((u - w) / 0.4) * (1 - rig.smooth((u - w - 1.2) / 0.6))
                 for w in looks for u in (t, t + seconds))  # a look past the end carries on at the start
        return rig.add(HUDDLE, {"Spine": (-2 * b, 0, 0), "Chest": (-2 * b, 0, 0),
                                "Neck": (-18 * up, 0, 0), "Head": (-22 * up, 0, -8 * up)})
    return at


def freed(rng, seconds):
    """Unfolds and stands (the first 1.2 s), then takes a step forward, left foot first."""
    def at(t):
        u = rig.smooth(t / 1.2)
        pose = rig.blend(HUDDLE, STAND, u)
        pose["Root@"] = tuple(a * (1 - u) for a in HUDDLE["Root@"])
        s = (t - 1.2) / (seconds - 1.2)
        if s > 0:
            left, right = math.sin(math.pi * min(1.0, s * 2)), math.sin(math.pi * max(0.0, s * 2 - 1))
            pose = rig.add(pose, {"Thigh.L": (-30 * left, 0, 0), "Shin.L": (40 * left, 0, 0),
                                  "Thigh.R": (-30 * right, 0, 0), "Shin.R": (40 * right, 0, 0),
                                  "Root@": (0, -0.32 * rig.smooth(s), 0.01 * left)})
        return pose
    return at


CLIPS = [("idle", 4.0, idle), ("freed", 2.0, freed)]
