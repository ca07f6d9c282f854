"""The Vitrak: a figure about 2.4 m tall, too thin, hunched, its limbs too long and bending twice where they
should bend once (a second elbow in each forearm, a second, backward knee in each shin), its skin the cracked
and tarnished silvering off the back of an old mirror, and where a face should be a blank oval of mirror.

Origin on the floor between the feet; the front looks -Y. Built on its skeleton: every limb is a tube along
its bone, so the automatic weights follow the bones that carry it."""
import math

import bpy
from mathutils import Vector

from props import kit

from . import rig

# name, parent, head, tail (Blender axes, metres)
BONES = [
    ("Root", None, (0, 0, 0), (0, 0, 0.25)),
    ("Hips", "Root", (0, 0.03, 1.22), (0, 0.04, 1.36)),
    ("Spine1", "Hips", (0, 0.04, 1.36), (0, 0.04, 1.58)),
    ("Spine2", "Spine1", (0, 0.04, 1.58), (0, -0.01, 1.8)),
    ("Chest", "Spine2", (0, -0.01, 1.8), (0, -0.1, 1.98)),
    ("Neck1", "Chest", (0, -0.1, 1.98), (0, -0.16, 2.1)),
    ("Neck2", "Neck1", (0, -0.16, 2.1), (0, -0.25, 2.17)),
    ("Head", "Neck2", (0, -0.25, 2.17), (0, -0.29, 2.42)),
    ("Jaw", "Head", (0, -0.26, 2.2), (0, -0.34, 2.08)),
]
for s, side in ((-1, "L"), (1, "R")):
    x = -s  # "L" is the figure's own left: +X, since it faces -Y
    BONES += [
        (f"Clavicle.{side}", "Chest", (x * 0.04, -0.08, 1.95), (x * 0.23, -0.06, 1.97)),
        (f"UpperArm.{side}", f"Clavicle.{side}", (x * 0.23, -0.06, 1.97), (x * 0.3, -0.07, 1.58)),
        (f"Forearm1.{side}", f"UpperArm.{side}", (x * 0.3, -0.07, 1.58), (x * 0.33, -0.1, 1.22)),
        (f"Forearm2.{side}", f"Forearm1.{side}", (x * 0.33, -0.1, 1.22), (x * 0.35, -0.06, 0.88)),
        (f"Hand.{side}", f"Forearm2.{side}", (x * 0.35, -0.06, 0.88), (x * 0.36, -0.07, 0.76)),
    ]
    for f, (dx, dy) in enumerate(((-0.035, -0.03), (0.0, -0.045), (0.035, -0.02))):
        a = Vector((x * 0.36, -0.07, 0.76))
        b = a + Vector((x * (0.01 + dx * 0.6), dy * 0.8, -0.16))
        c = b + Vector((x * dx * 0.3, dy * 0.5, -0.15))
        BONES += [(f"Finger{f}a.{side}", f"Hand.{side}", tuple(a), tuple(b)),
                  (f"Finger{f}b.{side}", f"Finger{f}a.{side}", tuple(b), tuple(c))]
    BONES += [
        (f"Thigh.{side}", "Hips", (x * 0.1, 0.03, 1.24), (x * 0.13, -0.07, 0.74)),
        (f"Shin1.{side}", f"Thigh.{side}", (x * 0.13, -0.07, 0.74), (x * 0.14, 0.07, 0.4)),
        (f"Shin2.{side}", f"Shin1.{side}", (x * 0.14, 0.07, 0.4), (x * 0.14, -0.02, 0.08)),
        (f"Foot.{side}", f"Shin2.{side}", (x * 0.14, -0.02, 0.08), (x * 0.15, -0.24, 0.01)),
    ]

# Tube radii at a bone's head and tail; a knob at every joint.
RADII = {"Neck1": (0.045, 0.04), "Neck2": (0.04, 0.044), "Clavicle": (0.036, 0.042), "UpperArm": (0.048, 0.036),
         "Forearm1": (0.038, 0.03), "Forearm2": (0.03, 0.025), "Hand": (0.027, 0.024), "Finger": (0.014, 0.006),
         "Thigh": (0.068, 0.044), "Shin1": (0.045, 0.034), "Shin2": (0.034, 0.025), "Foot": (0.03, 0.014)}


def silvering(name):
    """Old mirror silvering: bright silver flaking to dark tarnish in patches, crazed with black cracks
    (the edges of a Voronoi pattern), darker in the folds. Baked to the atlas; the exported material keeps
    its metalness and a roughness between polished and dull, so a torch finds it."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    mat["rough"], mat["metal"] = 0.32, 0.75
    nt = mat.node_tree
    nodes, links = nt.nodes, nt.links
    coord = nodes.new("ShaderNodeTexCoord")
    patches = nodes.new("ShaderNodeTexNoise")
    patches.inputs["Scale"].default_value = 6.0
    patches.inputs["Detail"].default_value = 6.0
    patches.inputs["Roughness"].default_value = 0.65
    links.new(coord.outputs["Object"], patches.inputs["Vector"])
    tarnish = kit._ramp(nodes, links, patches.outputs["Fac"], 0.5, 0.6)
    mix = nodes.new("ShaderNodeMixRGB")
    links.new(tarnish, mix.inputs["Fac"])
    links.new(kit._rgb(nodes, "#2E2A22"), mix.inputs["Color1"])  # tarnish, brown-black
    links.new(kit._rgb(nodes, "#B9BDC2"), mix.inputs["Color2"])  # silver
    col = mix.outputs["Color"]
    for scale, width, depth in ((9.0, 0.05, 0.95), (23.0, 0.035, 0.8)):
        cracks = nodes.new("ShaderNodeTexVoronoi")
        cracks.feature = "DISTANCE_TO_EDGE"
        cracks.inputs["Scale"].default_value = scale
        warp = nodes.new("ShaderNodeTexNoise")
        warp.inputs["Scale"].default_value = scale * 0.5
        links.new(coord.outputs["Object"], warp.inputs["Vector"])
        wobble = nodes.new("ShaderNodeMixRGB")
        wobble.inputs["Fac"].default_value = 0.12
        links.new(coord.outputs["Object"], wobble.inputs["Color1"])
        links.new(warp.outputs["Color"], wobble.inputs["Color2"])
        links.new(wobble.outputs["Color"], cracks.inputs["Vector"])
        vein = kit._ramp(nodes, links, cracks.outputs["Distance"], width, 0.0)
        vein = kit._math(nodes, links, "MULTIPLY", vein, depth)
        dark = nodes.new("ShaderNodeMixRGB")
        links.new(vein, dark.inputs["Fac"])
        links.new(col, dark.inputs["Color1"])
        links.new(kit._rgb(nodes, "#070606"), dark.inputs["Color2"])
        col = dark.outputs["Color"]
    ao = nodes.new("ShaderNodeAmbientOcclusion")
    ao.samples = 8
    ao.inputs["Distance"].default_value = 0.08
    fold = nodes.new("ShaderNodeMapRange")
    links.new(ao.outputs["AO"], fold.inputs["Value"])
    fold.inputs["To Min"].default_value = 0.25
    mul = nodes.new("ShaderNodeMixRGB")
    mul.blend_type = "MULTIPLY"
    mul.inputs["Fac"].default_value = 1.0
    links.new(col, mul.inputs["Color1"])
    links.new(fold.outputs["Result"], mul.inputs["Color2"])
    albedo = nodes.new("NodeReroute")
    albedo.name = "Albedo"
    links.new(mul.outputs["Color"], albedo.inputs[0])
    bsdf = nodes["Principled BSDF"]
    links.new(albedo.outputs[0], bsdf.inputs["Base Color"])
    bsdf.inputs["Metallic"].default_value = 0.75
    bsdf.inputs["Roughness"].default_value = 0.32
    return mat


def _bone(name):
    for b in BONES:
        if b[0] == name:
            return Vector(b[2]), Vector(b[3])
    raise KeyError(name)


def _limb(name, kind, skin, root, rng):
    a, b = _bone(name)
    r0, r1 = RADII[kind]
    n = 4 if kind in ("Finger", "Foot", "Hand") else 6
    pts = [a.lerp(b, i / (n - 1)) for i in range(n)]
    # thin in the middle, knobbed at the joints
    radii = [(r0 + (r1 - r0) * i / (n - 1)) * (1.25 if i in (0, n - 1) else 0.85 + 0.1 * math.sin(i * 2.1))
             for i in range(n)]
    steps = 5 if kind == "Finger" else 8
    return rig.tube(name, pts, radii, skin, root, rng, steps=steps, jitter=0.08)


def build_vitrak(rng):
    root = kit.empty("Vitrak")
    skin = silvering("Vitrak Silvering")
    glass = kit.material("Vitrak Face", "#C9CED3", "#8E959C", scale=3.0, rough=0.06, metal=1.0, grime=0.25, dust=0)
    for name, _, _, _ in BONES:
        kind = "Finger" if name.startswith("Finger") else name.split(".")[0]
        if kind in RADII:
            _limb(name, kind, skin, root, rng)
    # The ribcage: narrow and deep, its ribs standing out, hunched over the spine.
    rig.blob("Ribs", (0, -0.02, 1.8), (0.13, 0.095, 0.22), skin, root, rng, segments=12, rings=14, jitter=0.03,
             shape=lambda c: c * (1 - 0.14 * max(0.0, math.sin(c.z * 17))))
    rig.tube("Belly", [(0, 0.05, 1.6), (0, 0.06, 1.47), (0, 0.05, 1.36)], [0.08, 0.06, 0.075], skin, root, rng,
             steps=8, jitter=0.1)
    rig.blob("Pelvis", (0, 0.03, 1.27), (0.12, 0.08, 0.08), skin, root, rng, segments=10, rings=6, jitter=0.05)
    for x in (-1, 1):
        rig.blob(f"Shoulder {x:+d}", (x * 0.2, -0.06, 1.96), (0.05, 0.045, 0.04), skin, root, rng, segments=8,
                 rings=6, jitter=0.1)
    # The skull: long and narrow, the back of it swollen; the face a blank oval of mirror glass set in it.
    rig.blob("Skull", (0, -0.25, 2.29), (0.09, 0.11, 0.15), skin, root, rng, segments=12, rings=10, jitter=0.03,
             shape=lambda c: Vector((c.x * (1 - 0.25 * max(0.0, -c.z)), c.y * (1.0 + 0.2 * max(0.0, c.y)), c.z)))
    face = rig.blob("Face", (0, -0.345, 2.28), (0.08, 0.035, 0.13), glass, root, rng, segments=14, rings=8)
    face.rotation_euler.x = math.radians(-12)
    rig.tube("Jaw", [(0, -0.27, 2.21), (0, -0.32, 2.14), (0, -0.335, 2.1)], [0.05, 0.04, 0.02], skin, root, rng,
             steps=8, jitter=0.12)
    return root


# --- poses and clips

def _sides(pose_l, mirror=True):
    """A pose given for the figure's left side, copied to the right with its sideways turns mirrored."""
    out = {}
    for k, (rx, ry, rz) in pose_l.items():
        if k.endswith(".L"):
            out[k] = (rx, ry, rz)
            out[k[:-2] + ".R"] = (rx, -ry, -rz) if mirror else (rx, ry, rz)
        else:
            out[k] = (rx, ry, rz)
    return out


FINGERS = [f"Finger{f}{s}" for f in range(3) for s in "ab"]

# Its standing pose: the back bowed, the neck thrust forward and the head tipped back on it and to one side,
# the arms hanging long, the knees bent forward and the shins bent back a second time.
HUNCH = _sides({
    "Spine1": (6, 0, 0), "Spine2": (10, 0, 0), "Chest": (6, 0, 0),
    "Neck1": (18, 0, 0), "Neck2": (-30, 0, 0), "Head": (-6, 14, 0),
    "UpperArm.L": (-6, 0, 4), "Forearm1.L": (-10, 0, 0), "Forearm2.L": (12, 0, 0), "Hand.L": (-8, 0, 0),
    **{f + ".L": (-18, 0, 0) for f in FINGERS},
    "Thigh.L": (-14, 0, 2), "Shin1.L": (28, 0, 0), "Shin2.L": (-20, 0, 0), "Foot.L": (6, 0, 0),
})
HUNCH["Root@"] = (0, 0, -0.04)


def _twitches(rng, seconds, count):
    """Sudden small jerks at fixed random moments: (time, bone, rotation)."""
    bones = ["Head", "Neck2", "Hand.L", "Hand.R", "Finger1a.L", "Finger0a.R", "Clavicle.R"]
    out = []
    for i in range(count):
        t = seconds * (i + rng.uniform(0.2, 0.8)) / count
        out.append((t, rng.choice(bones), (rng.uniform(-9, 9), rng.uniform(-12, 12), rng.uniform(-14, 14))))
    return out


def _pulse(t, at, rise=0.05, hold=0.12, fall=0.25):
    """1 for a moment after `at`, arriving fast and leaving slow."""
    d = t - at
    if d < 0 or d > rise + hold + fall:
        return 0.0
    if d < rise:
        return d / rise
    if d < rise + hold:
        return 1.0
    return 1.0 - rig.smooth((d - rise - hold) / fall)


def idle(rng, seconds):
    twitches = _twitches(rng, seconds, 4)

    def at(t):
        b = math.sin(2 * math.pi * t / seconds)  # one slow breath per loop
        pose = rig.add(HUNCH, {"Spine2": (2 * b, 0, 0), "Chest": (-3 * b, 0, 0), "Clavicle.L": (0, 0, 2 * b),
                               "Clavicle.R": (0, 0, -2 * b), "Jaw": (3 + 3 * b, 0, 0),
                               "Head": (0, 3 * math.sin(4 * math.pi * t / seconds), 0)})
        for when, bone, rot in twitches:
            k = _pulse(t, when) + _pulse(t + seconds, when)  # one that runs past the end finishes at the start
            if k:
                pose = rig.add(pose, {bone: tuple(r * k for r in rot)})
        return pose
    return at


def creep(rng, seconds):
    """On all fours, too low, a limb at a time: the arms reach ahead and plant, the legs fold up under it."""
    low = _sides({
        "Spine1": (38, 0, 0), "Spine2": (18, 0, 0), "Chest": (10, 0, 0),
        "Neck1": (-10, 0, 0), "Neck2": (-40, 0, 0), "Head": (-20, 20, 0),
        "UpperArm.L": (-55, 0, 18), "Forearm1.L": (-25, 0, 0), "Forearm2.L": (40, 0, 0), "Hand.L": (20, 0, 0),
        **{f + ".L": (-30, 0, 0) for f in FINGERS},
        "Thigh.L": (-55, 0, 14), "Shin1.L": (85, 0, 0), "Shin2.L": (-35, 0, 0), "Foot.L": (20, 0, 0),
    })
    low["Root@"] = (0, 0, -0.55)

    def at(t):
        p = 2 * math.pi * t / seconds
        pose = dict(low)
        for side, ph in (("L", 0.0), ("R", math.pi)):
            arm, leg = math.sin(p + ph), math.sin(p + ph + math.pi)
            lift_a, lift_l = max(0.0, math.cos(p + ph)), max(0.0, math.cos(p + ph + math.pi))
            pose = rig.add(pose, {f"UpperArm.{side}": (-22 * arm, 0, 0), f"Forearm1.{side}": (-20 * lift_a, 0, 0),
                                  f"Forearm2.{side}": (25 * lift_a, 0, 0),
                                  f"Thigh.{side}": (18 * leg, 0, 0), f"Shin1.{side}": (30 * lift_l, 0, 0),
                                  f"Shin2.{side}": (-18 * lift_l, 0, 0)})
        sway = math.sin(p)
        pose = rig.add(pose, {"Spine1": (0, 0, 5 * sway), "Chest": (0, 6 * sway, -5 * sway),
                              "Head": (0, 0, -14 * sway + 25 * _pulse(t, seconds * 0.55, 0.04, 0.2, 0.3)),
                              "Root@": (0.03 * sway, 0, 0.02 * abs(math.cos(p)))})
        return pose
    return at


def lunge(rng, seconds):
    """Coils for a breath, then throws itself at the viewer with its arms flung wide and its fingers spread."""
    coil = rig.add(HUNCH, _sides({"Spine1": (14, 0, 0), "Thigh.L": (-20, 0, 0), "Shin1.L": (25, 0, 0),
                                  "UpperArm.L": (20, 0, 10), "Neck2": (10, 0, 0)}))
    coil["Root@"] = (0, 0.05, -0.15)
    strike = _sides({
        "Spine1": (34, 0, 0), "Spine2": (10, 0, 0), "Chest": (-4, 0, 0),
        "Neck1": (4, 0, 0), "Neck2": (-4, 0, 0), "Head": (-10, -6, 0), "Jaw": (22, 0, 0),
        "Clavicle.L": (0, 0, 14), "UpperArm.L": (-88, 0, 48), "Forearm1.L": (-10, 0, 10), "Forearm2.L": (-12, 0, 0),
        "Hand.L": (-10, 0, 0), **{f + ".L": (12, 0, 0) for f in FINGERS},
        "Finger0a.L": (10, 0, 14), "Finger2a.L": (10, 0, -14),
    })
    # One leg thrown forward to land on, the other trailing.
    strike.update({"Thigh.L": (-45, 0, 6), "Shin1.L": (55, 0, 0), "Shin2.L": (-20, 0, 0), "Foot.L": (10, 0, 0),
                   "Thigh.R": (25, 0, -4), "Shin1.R": (20, 0, 0), "Shin2.R": (5, 0, 0), "Foot.R": (30, 0, 0)})
    strike["Root@"] = (0, -0.9, -0.2)

    def at(t):
        c = rig.smooth(t / 0.2)
        s = rig.smooth((t - 0.2) / 0.2) ** 0.7
        pose = rig.blend(rig.blend(HUNCH, coil, c), strike, s)
        shake = 3 * s * math.sin(t * 90)
        return rig.add(pose, {"Forearm2.L": (shake, 0, 0), "Forearm2.R": (-shake, 0, 0), "Head": (0, shake, 0)})
    return at


def scream(rng, seconds):
    """The head thrown back on its neck, the jaw dropped far too wide, the chest arched, the arms out and
    shaking."""
    wide = _sides({
        "Spine1": (-4, 0, 0), "Spine2": (-10, 0, 0), "Chest": (-14, 0, 0),
        "Neck1": (-20, 0, 0), "Neck2": (-42, 0, 0), "Head": (-28, -10, 0), "Jaw": (55, 0, 0),
        "Clavicle.L": (0, 0, 18), "UpperArm.L": (-20, 0, 55), "Forearm1.L": (-20, 0, 10), "Forearm2.L": (25, 0, 0),
        "Hand.L": (-20, 0, 0), **{f + ".L": (15, 0, 0) for f in FINGERS},
        "Thigh.L": (-10, 0, 6), "Shin1.L": (24, 0, 0), "Shin2.L": (-16, 0, 0),
    })
    wide["Root@"] = (0, 0.04, -0.02)
    jitter = [(rng.uniform(0, 6.3), rng.uniform(0.6, 1.0)) for _ in range(8)]

    def at(t):
        k = rig.smooth(t / 0.18) * (1 - rig.smooth((t - seconds + 0.3) / 0.3))
        pose = rig.blend(HUNCH, wide, k)
        shake = {}
        for i, bone in enumerate(("UpperArm.L", "UpperArm.R", "Forearm1.L", "Forearm1.R", "Hand.L", "Hand.R",
                                  "Head", "Jaw")):
            ph, amp = jitter[i]
            shake[bone] = (7 * amp * k * math.sin(t * 70 + ph), 0, 5 * amp * k * math.sin(t * 53 + ph * 2))
        return rig.add(pose, shake)
    return at


CLIPS = [("idle", 3.0, idle), ("creep", 2.0, creep), ("lunge", 0.6, lunge), ("scream", 1.2, scream)]
