"""The mirrors' carved frames and the cloths that hang over them, in the frames of the house generator's
"Mirror Frame" (the tall mirror of the living room) and small wall mirrors: the glass's centre at the
origin, the glass facing -Y (the room), the wall behind at +Y. The glass itself is the game's mirror surface
and is not part of these models; each frame has a dark backing behind the opening.

"MirrorCloth" is the sheet over the real world's tall mirror, thrown over the frame's top edge.
"PaintCloth<Colour>" and "PaintClothTall<Colour>" are the painted cloths of the mirror world's small and tall
mirrors, centred where the house generator hangs them; each has a pale sewn patch at its lower right (seen
from the room) where a shape can be marked."""
import math

from . import kit

TALL = {"opening": (1.0, 1.9), "outer": (1.16, 2.06)}
SMALL = {"opening": (0.6, 0.8), "outer": (0.7, 0.9)}


def carved_frame(root, name, opening, outer, rng, crest=True):
    w, h = opening
    border = (outer[0] - w) / 2
    wood = kit.dark_wood(name + " Frame", along="woodz", grime=0.9, dust=0.3)
    gilt = kit.material(name + " Gilt", "#8A6A3A", "#3A2A16", scale=30.0, rough=0.45, metal=0.7, grime=0.9)
    b = border
    profile = [(0.0, 0.0), (0.004, -0.006), (0.012, -0.012), (b * 0.35, -0.018), (b * 0.45, -0.012),
               (b * 0.55, -0.012), (b * 0.7, -0.022), (b * 0.9, -0.016), (b, -0.008), (b, 0.03)]
    kit.frame_sweep("Frame", w, h, [(d, -y) for d, y in profile], wood, root)
    kit.frame_sweep("Gilt Edge", w, h, [(-0.002, 0.0), (0.0, 0.006), (0.008, 0.01)], gilt, root, loc=(0, -0.002, 0))
    kit.box("Backing", (w + 0.02, 0.01, h + 0.02), (0, 0.025, 0), kit.material(name + " Backing", "#0C0A09",
                                                                               grime=0, dust=0), root, bevel=0)
    # Carving: rosettes at the corners, beads along the top and bottom rails.
    for i, (x, z) in enumerate(((-1, -1), (1, -1), (1, 1), (-1, 1))):
        kit.sphere(f"Rosette {i}", b * 0.32, (x * (w / 2 + b / 2), -0.02, z * (h / 2 + b / 2)), gilt, root,
                   segments=10, rings=5, scale=(1, 0.35, 1))
    count = max(4, int(w / 0.1))
    step = (w - 0.06) / (count - 1)
    for side, z in (("Top", h / 2 + b * 0.5), ("Bottom", -h / 2 - b * 0.5)):
        bead = kit.sphere(f"Beads {side}", b * 0.12, (-w / 2 + 0.03, -0.024, z), gilt, root, segments=6, rings=3)
        kit.array(bead, count, (step, 0, 0))
    if crest:  # a carved crest over the top rail, and a shell at its peak
        s = outer[0] / 1.16
        top = h / 2 + b - 0.01
        arc = [(0.45 * s * (2 * i / 16 - 1), top + s * (0.15 * math.sin(math.pi * i / 16) ** 0.8 +
                                                        0.02 * math.sin(math.pi * i / 2))) for i in range(17)]
        kit.extrude_outline("Crest", arc + [(0.45 * s, top), (-0.45 * s, top)], 0.025, wood, root,
                            loc=(0, 0.03, 0), bevel=0.004)
        kit.sphere("Crest Shell", 0.05 * s, (0, -0.006, top + 0.16 * s), gilt, root, segments=10, rings=6,
                   scale=(1, 0.4, 1.1))
    del rng


def build_tall_mirror(rng):
    root = kit.empty("TallMirror")
    carved_frame(root, "Tall Mirror", TALL["opening"], TALL["outer"], rng)
    return root


def build_small_mirror(rng):
    root = kit.empty("SmallMirror")
    carved_frame(root, "Small Mirror", SMALL["opening"], SMALL["outer"], rng, crest=True)
    return root


def cloth_material(name, color, dark):
    return kit.material(name, color, dark, pattern="fabric", scale=7.0, rough=0.95, grime=0.6, dust=0.35)


def drape(name, width, length, material, parent, rng, depth=0.0, folds=5, amplitude=0.02, over_top=0.0,
          loc=(0, 0, 0), hem_flare=0.03):
    """A sheet hanging from its top edge (z = length / 2) in the XZ plane at y = depth, in soft vertical
    folds that deepen towards the hem. With over_top it first bends back over a ledge that far behind."""
    cols, rows = max(12, folds * 4), 18
    obj = kit.grid(name, width, length, cols, rows, material, parent, loc=loc)
    phases = [rng.uniform(0, 2 * math.pi) for _ in range(3)]

    def shape(v):
        x, z = v.x, v.z
        t = (length / 2 - z) / length  # 0 at the top, 1 at the hem
        wave = (math.sin(folds * 2 * math.pi * x / width + phases[0]) * 0.7 +
                math.sin(folds * 3.3 * math.pi * x / width + phases[1]) * 0.3)
        y = depth - amplitude * (0.35 + t) * wave - hem_flare * t ** 3
        x = x * (1 + 0.04 * t)
        return type(v)((x, y, z))
    kit.deform(obj, shape)
    if over_top:  # the top rows fold back over the ledge towards +Y
        for v in obj.data.vertices:
            if v.co.z > length / 2 - 0.001:
                v.co.y += over_top
        obj.data.update()
    return obj


def build_mirror_cloth(rng):
    """The sheet over the real tall mirror: 1.3 x 2.1 m in front of the glass, lying over the frame's top
    and bunched at the hem."""
    root = kit.empty("MirrorCloth")
    m = cloth_material("Mirror Cloth", "#A49E90", "#6E685C")
    drape("Sheet", 1.3, 2.1, m, root, rng, depth=-0.06, folds=7, amplitude=0.03, over_top=0.09,
          loc=(0, 0, 0.02), hem_flare=0.02)
    return root


def paint_cloth(kind, tall):
    color = kit.PAINT[kind]
    width, length = (1.02, 1.92) if tall else (0.62, 0.82)

    def build(rng):
        root = kit.empty(("PaintClothTall" if tall else "PaintCloth") + kind)
        m = cloth_material(f"{kind} Cloth", color, "#202020")
        drape("Cloth", width, length, m, root, rng, depth=0.0, folds=4 if tall else 3, amplitude=0.008,
              hem_flare=0.01)
        patch = kit.material(f"{kind} Cloth Patch", "#D8D0BC", "#A8A090", pattern="fabric", scale=9.0, rough=0.95,
                             grime=0.3, dust=0.1)
        size = 0.12 if tall else 0.09
        # The patch for a shape mark: lower right as the room sees it (the viewer's right is +X).
        kit.box("Shape Patch", (size, 0.004, size), (width / 2 - size * 0.9, -0.02, -length / 2 + size * 0.9),
                patch, root, bevel=0.0015)
        return root
    return build
