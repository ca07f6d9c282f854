"""The pieces with drawers and doors, each in the frame of the house generator's object it stands for (the
origin on the floor under its centre, its front towards +Y, the room), with the moving parts as their own
nodes where the house generator has them:

- "BedsideTable" ("Bedside Table"): "Drawer" at z 0.4, sliding out along +Y; its "Knob" on the front.
- "Wardrobe" (the wardrobe prefab): "LeafLeftHinge" and "LeafRightHinge" at the front corners, each carrying
  its leaf ("LeafLeft", "LeafRight"); they swing about Z.
- "TvCabinet" ("TV Cabinet"): "Drawer Left" and "Drawer Right" at x -0.4 and 0.4, z 0.3, sliding along +Y;
  the old CRT set on its top with its glowing "Screen".
- "LivingRoomCabinet" ("Living Room Cabinet"): "CabinetDoorHinge" at its front left edge carrying
  "CabinetDoor" and "CabinetKnob"; the door's upper field is flat where the disc lock is fixed."""
from . import kit

PANEL = 0.02


def carcass(prefix, w, d, h, z0, wood, parent, back=True):
    """An open-fronted box of panels: sides, top, bottom and back, from z0 up to z0 + h, centred on x and y."""
    kit.box(prefix + " Side L", (PANEL, d, h), (-w / 2 + PANEL / 2, 0, z0 + h / 2), wood, parent, bevel=0.003)
    kit.box(prefix + " Side R", (PANEL, d, h), (w / 2 - PANEL / 2, 0, z0 + h / 2), wood, parent, bevel=0.003)
    kit.box(prefix + " Bottom", (w - 2 * PANEL, d, PANEL), (0, 0, z0 + PANEL / 2), wood, parent, bevel=0.002)
    kit.box(prefix + " Roof", (w - 2 * PANEL, d, PANEL), (0, 0, z0 + h - PANEL / 2), wood, parent, bevel=0.002)
    if back:
        kit.box(prefix + " Back", (w - 2 * PANEL, PANEL, h - 2 * PANEL), (0, -d / 2 + PANEL / 2, z0 + h / 2), wood,
                parent, bevel=0.0)


def knob(name, at, brass, parent, radius=0.015):
    kit.lathe(name, [(0, 0), (radius * 0.45, 0), (radius * 0.5, radius * 0.8), (radius, radius * 1.4),
                     (radius * 0.9, radius * 2.0), (0, radius * 2.1)], brass, parent, steps=10, loc=at, rot=(-90, 0, 0))


def drawer(name, at, front, box_size, wood, face, brass, parent, knob_at=0.0):
    """A drawer: its front (w, h) at y = box depth / 2 from its node, a box of sides behind."""
    fw, fh = front
    bw, bd, bh = box_size
    node = kit.empty(name, parent, loc=at)
    kit.box("Front", (fw, 0.02, fh), (0, bd / 2 + 0.005, 0), face, node, bevel=0.004, segments=2)
    kit.box("Bottom", (bw, bd, 0.01), (0, 0, -bh / 2), wood, node, bevel=0)
    for side in (-1, 1):
        kit.box(f"Side {side:+d}", (0.01, bd, bh), (side * (bw / 2 - 0.005), 0, 0), wood, node, bevel=0.001)
    kit.box("Back", (bw, 0.01, bh), (0, -bd / 2 + 0.005, 0), wood, node, bevel=0.001)
    knob("Knob", (knob_at, bd / 2 + 0.015, 0), brass, node)
    return node


def build_bedside_table(rng):
    root = kit.empty("BedsideTable")
    wood, face = kit.dark_wood("Table Wood", along="woodz"), kit.wood("Table Face", grime=0.7)
    brass = kit.brass("Table Brass")
    for x in (-0.22, 0.22):
        for y in (-0.19, 0.19):
            kit.box(f"Leg {x:+.2f} {y:+.2f}", (0.04, 0.04, 0.1), (x, y, 0.05), wood, root, bevel=0.005)
    carcass("Body", 0.5, 0.43, 0.45, 0.1, wood, root)
    kit.box("Rail", (0.46, 0.02, 0.03), (0, 0.2, 0.305), wood, root, bevel=0.003)
    kit.box("Top Rail", (0.46, 0.02, 0.05), (0, 0.2, 0.51), wood, root, bevel=0.003)
    kit.box("Lower Front", (0.46, 0.02, 0.2), (0, 0.205, 0.2), face, root, bevel=0.004, segments=2)
    kit.box("Top", (0.54, 0.47, 0.05), (0, 0, 0.575), kit.wood("Table Top", grime=0.6, dust=0.3), root, bevel=0.008,
            segments=2)
    drawer("Drawer", (0, 0, 0.4), (0.46, 0.16), (0.42, 0.4, 0.12), wood, face, brass, root)
    del rng
    return root


def panel_leaf(name, size, centre, wood, face, parent, fields=2):
    """A panelled door leaf: a frame of stiles and rails with `fields` raised panels."""
    w, t, h = size
    cx, cy, cz = centre
    kit.box(name, (w, t, h), centre, wood, parent, bevel=0.004, segments=1)
    gap = 0.07
    ph = (h - gap * (fields + 1)) / fields
    for i in range(fields):
        z = cz - h / 2 + gap + ph / 2 + i * (ph + gap)
        kit.box(f"{name} Panel {i}", (w - 2 * gap, 0.012, ph), (cx, cy + t / 2, z), face, parent, bevel=0.01,
                segments=2)


def build_wardrobe(rng):
    root = kit.empty("Wardrobe")
    w, h, d = 1.2, 2.0, 0.6
    wood, face = kit.dark_wood("Wardrobe Wood", along="woodz", dust=0.4), kit.wood("Wardrobe Face", along="woodz")
    brass = kit.brass("Wardrobe Brass")
    kit.box("Plinth", (w, d, 0.1), (0, 0, 0.05), wood, root, bevel=0.01)
    carcass("Carcass", w, d, h - 0.16, 0.1, wood, root)
    kit.box("Cornice", (w + 0.08, d + 0.06, 0.08), (0, 0.01, h - 0.04), wood, root, bevel=0.015, segments=2)
    kit.box("Cornice Moulding", (w + 0.04, d + 0.03, 0.03), (0, 0.005, h - 0.095), face, root, bevel=0.008, segments=2)
    kit.box("Rail", (w - 0.04, 0.03, 0.03), (0, 0, h - 0.4), wood, root, bevel=0.003)  # the coats' rail
    for side, x, sign in (("Left", -w / 2, 1), ("Right", w / 2, -1)):
        hinge = kit.empty(f"Leaf{side}Hinge", root, loc=(x, d / 2 + 0.015, 0))
        panel_leaf(f"Leaf{side}", (w / 2 - 0.01, 0.025, h - 0.08), (sign * w / 4, 0, h / 2), wood, face, hinge)
        kit.box(f"Handle {side}", (0.015, 0.025, 0.14), (sign * (w / 2 - 0.05), 0.03, h / 2 + 0.05), brass, hinge,
                bevel=0.005)
        for z in (0.3, h - 0.3):
            kit.cylinder(f"Hinge {side} {z:.1f}", 0.008, 0.06, (0, 0, z), brass, hinge, verts=8)
    del rng
    return root


def crt(parent, rng):
    """The old television: a wooden cabinet set, a bulging screen, two knobs and a rabbit-ear aerial."""
    tv = kit.empty("TV", parent, loc=(0, -0.08, 0.52))
    case = kit.wood("TV Case", "#4A3626", grime=0.8, dust=0.5)
    bakelite = kit.material("TV Bakelite", "#1A1614", "#0A0908", scale=20.0, rough=0.5, grime=0.6, dust=0.4)
    kit.box("Case", (0.84, 0.42, 0.62), (0, 0, 0.31), case, tv, bevel=0.04, segments=3)
    kit.box("Tube", (0.56, 0.2, 0.46), (0, -0.26, 0.33), bakelite, tv, bevel=0.08, segments=2)
    kit.box("Bezel", (0.64, 0.02, 0.5), (-0.08, 0.215, 0.33), bakelite, tv, bevel=0.03, segments=2)
    screen = kit.material("TV Screen", "#18243A", "#0C1420", scale=40.0, rough=0.15, grime=0.2, dust=0.3,
                          emit=(0.047, 0.094, 0.19))
    glass = kit.keep(kit.grid("Screen", 0.56, 0.42, 8, 6, screen, tv, loc=(-0.08, 0.226, 0.33)))
    kit.deform(glass, lambda v: type(v)((v.x, v.y - 0.02 * (1 - (2 * v.x / 0.56) ** 2) * (1 - (2 * v.z / 0.42) ** 2),
                                         v.z)))
    # The grille and knobs on the right of the screen (the viewer's right is +X from the front, +Y).
    for i in range(6):
        kit.box(f"Grille {i}", (0.1, 0.01, 0.012), (0.32, 0.212, 0.16 + 0.03 * i), bakelite, tv, bevel=0)
    brass = kit.brass("TV Brass")
    for i, z in enumerate((0.48, 0.4)):
        knob(f"Knob {i}", (0.32, 0.21, z), brass, tv, radius=0.022)
    for side in (-1, 1):
        kit.cylinder(f"Aerial {side:+d}", 0.003, 0.5, (side * 0.12, -0.05, 0.84), kit.metal("TV Aerial"), tv, verts=6,
                     rot=(0, side * 28 + rng.uniform(-3, 3), 0))
    kit.sphere("Aerial Base", 0.04, (0, -0.05, 0.62), bakelite, tv, segments=10, rings=5, scale=(1.4, 1, 0.5))


def build_tv_cabinet(rng):
    root = kit.empty("TvCabinet")
    wood, face = kit.dark_wood("Cabinet Wood"), kit.wood("Cabinet Face", grime=0.7)
    brass = kit.brass("Cabinet Brass")
    for x in (-0.76, 0.76):
        for y in (-0.2, 0.2):
            kit.lathe(f"Leg {x:+.2f} {y:+.2f}", [(0, 0), (0.02, 0), (0.028, 0.07), (0.025, 0.1), (0, 0.1)], wood, root,
                      steps=8, loc=(x, y, 0))
    carcass("Body", 1.6, 0.48, 0.38, 0.1, wood, root)
    kit.box("Divider", (0.02, 0.46, 0.34), (0, 0, 0.29), wood, root, bevel=0.002)
    kit.box("Apron", (1.56, 0.02, 0.08), (0, 0.235, 0.15), face, root, bevel=0.004)
    kit.box("Top", (1.64, 0.52, 0.04), (0, 0, 0.5), kit.wood("Cabinet Top", grime=0.6, dust=0.35), root, bevel=0.01,
            segments=2)
    for side, x in (("Left", -0.4), ("Right", 0.4)):
        drawer(f"Drawer {side}", (x, 0, 0.3), (0.76, 0.22), (0.72, 0.44, 0.18), wood, face, brass, root)
    crt(root, rng)
    return root


def build_living_room_cabinet(rng):
    root = kit.empty("LivingRoomCabinet")
    wood, face = kit.dark_wood("Cupboard Wood", along="woodz"), kit.wood("Cupboard Face", along="woodz")
    brass = kit.brass("Cupboard Brass")
    kit.box("Plinth", (1.0, 0.5, 0.08), (0, 0, 0.04), wood, root, bevel=0.008)
    carcass("Carcass", 1.0, 0.5, 1.0, 0.08, wood, root)
    kit.box("Shelf", (0.96, 0.46, 0.02), (0, 0, 0.55), wood, root, bevel=0.002)
    kit.box("Cornice", (1.06, 0.54, 0.05), (0, 0.01, 1.105), wood, root, bevel=0.012, segments=2)
    hinge = kit.empty("CabinetDoorHinge", root, loc=(-0.48, 0.265, 0))
    door = kit.empty("CabinetDoor", hinge, loc=(0.48, 0, 0.55))
    kit.box("Door Leaf", (0.95, 0.03, 1.02), (0, 0, 0), wood, door, bevel=0.005)
    # A raised panel below; above it a flat field (where the disc lock is fixed) framed by a thin bead.
    kit.box("Lower Panel", (0.79, 0.012, 0.46), (0, 0.017, -0.2), face, door, bevel=0.012, segments=2)
    kit.frame_sweep("Upper Bead", 0.5, 0.34, [(0, 0.0), (0.006, 0.004), (0.012, 0.0)], face, door, loc=(0, 0.015, 0.23),
                    rot=(0, 0, 180))
    for z in (0.2, 0.9):
        kit.cylinder(f"Hinge {z:.1f}", 0.008, 0.07, (0, -0.005, z), brass, hinge, verts=8)
    knob("CabinetKnob", (0.86, 0.015, 0.6), brass, hinge, radius=0.018)
    del rng
    return root
