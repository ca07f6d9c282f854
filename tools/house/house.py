#!/usr/bin/env python3
"""Writes the two world scenes of the house and the prefabs they place.

    python3 tools/house/house.py            # from the repository root; rewrites what changed

The real world (content/Scenes/BaseScene/vitrakenvironment.json, build index 2) is the greybox of the
house: four rooms, walls 0.15 m thick, ceilings at 2.8 m, door openings 0.9 x 2.1 m, furniture as boxes.
The mirror world (mirrorworld.json, build index 3) is the same house flipped x -> -x, lit colder, with the
pieces of the puzzle steps played there. Run this after changing it and commit both it and its output:
the JSON is what the game reads.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import Comp, Emitter, Instance, Obj, TextComp, call, ref, registered_types, write_json  # noqa: E402
import puzzles  # noqa: E402
import pursuer  # noqa: E402
import lighting  # noqa: E402
import layout  # noqa: E402
from layout import DOOR_H, DOOR_W, DOUBLE_W, H, ROOMS, T  # noqa: E402
import soundscape  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

# Layers (content/build.json): what the scanner's rays may strike, and what they never do.
DEFAULT, PLACED, IGNORE_RAYCAST, INTERACTABLE, CARRIED, PLAYER = 0, 1, 2, 8, 9, 10
SCAN_MASK = [DEFAULT, INTERACTABLE, CARRIED]

# The player capsule: its pivot is its centre, 0.927 m above the floor.
PLAYER_HEIGHT, PLAYER_RADIUS, PLAYER_SKIN = 1.7, 0.3, 0.077
PLAYER_PIVOT_Y = PLAYER_HEIGHT / 2 + PLAYER_SKIN
# Scene units are metres, so this is the walking speed in m/s at full deflection.
WALK_SPEED = 3.0
PLAYER_START = ([-1.5, PLAYER_PIVOT_Y, 5.0], 270.0)  # in the Hall, facing the MainRoom door


def mat(color, pattern=None, pattern_color=None, scale=None, smooth=None, **extra):
    m = {"color": color}
    if pattern:
        m["pattern"] = pattern
    if pattern_color:
        m["patternColor"] = pattern_color
    if scale:
        m["patternScale"] = scale
    if smooth is not None:
        m["smoothness"] = smooth
    m.update(extra)
    return m


PALETTES = {
    "real": {
        "wall": mat("#6E5C4C", "Wallpaper", "#4A3A30", 1.0),
        "hallWall": mat("#7A7266", "Plaster", "#5E574D", 0.8),
        "ceiling": mat("#8A867C", "Plaster", "#6C675D", 0.8),
        "wood": mat("#4E3826", "Wood", "#2E1E12", 1.2, 0.3),
        "tiles": mat("#3A3631", "Tiles", "#24211E", 2.0, 0.4),
        "darkWood": mat("#2E2018", "Wood", "#1C130D", 2.0, 0.35),
        "fabric": mat("#4A2E2E", "Fabric", "#341F1F", 6.0),
        "cloth": mat("#B8B2A4", "Fabric", "#948E80", 5.0),
        "metal": mat("#8C8478", "Metal", "#5A544C", 4.0, 0.7),
        "paper": mat("#E8E2D6", smooth=0.05),
        "glass": mat("#1A2026", smooth=0.95),
        "rug": mat("#5A1E1E", "Fabric", "#3E1414", 3.0),
        "lampShade": mat("#D8C8A0", emission="#6A5230"),
        "lamp": (1.0, 0.78, 0.52),
        "tvGlow": (0.55, 0.65, 0.9),
        "ambient": [0.05, 0.045, 0.05, 1],
        "fog": [0.03, 0.025, 0.025, 1],
        "fogDensity": 0.05,
        "moon": (0.45, 0.5, 0.7),
    },
    "mirror": {
        "wall": mat("#4C5866", "Wallpaper", "#313B47", 1.0),
        "hallWall": mat("#56606A", "Plaster", "#3E4750", 0.8),
        "ceiling": mat("#646C74", "Plaster", "#4B525A", 0.8),
        "wood": mat("#363A40", "Wood", "#202328", 1.2, 0.3),
        "tiles": mat("#2C3036", "Tiles", "#1A1D22", 2.0, 0.4),
        "darkWood": mat("#22262C", "Wood", "#15181C", 2.0, 0.35),
        "fabric": mat("#2E3A4A", "Fabric", "#1F2834", 6.0),
        "cloth": mat("#8E98A4", "Fabric", "#6C7682", 5.0),
        "metal": mat("#7C8490", "Metal", "#4C545E", 4.0, 0.7),
        "paper": mat("#C8D0DA", smooth=0.05),
        "glass": mat("#141A22", smooth=0.95),
        "rug": mat("#1E2A3A", "Fabric", "#141C28", 3.0),
        "lampShade": mat("#A8B8D0", emission="#304060"),
        "lamp": (0.62, 0.72, 1.0),
        "tvGlow": (0.5, 0.75, 1.0),
        "ambient": [0.035, 0.045, 0.07, 1],
        "fog": [0.02, 0.03, 0.05, 1],
        "fogDensity": 0.07,
        "moon": (0.35, 0.45, 0.8),
    },
}

PAINT_COLORS = {"RedPaint": "#8E1B1B", "BluePaint": "#1E3F8E", "YellowPaint": "#B8962A"}
# Each paint's shape, the same on its can (label and lid), its cloth and a mirror slot it has painted, so
# the three are told apart without their colours (one man in twelve cannot tell red from another colour).
PAINT_SHAPES = {"RedPaint": "circle", "BluePaint": "triangle", "YellowPaint": "square"}
INK, BONE = "#161616", "#E8E2D6"
ITEM_KINDS = ["RedPaint", "BluePaint", "YellowPaint", "Torch"]  # ItemsHandler order: the Items values


# --- building blocks

def renderer(material, mesh="Cube", static=True):
    f = {"mesh": mesh, "material": material}
    if static:
        f["isStatic"] = True
    return Comp("MeshRenderer", f)


def box(name, center, size, material, collider=True, static=True, layer=DEFAULT, mesh="Cube", rot=None):
    comps = [renderer(material, mesh, static)]
    if collider:
        comps.append(Comp("BoxCollider"))
    return Obj(name, pos=center, rot=rot, scale=size, comps=comps, layer=layer)


def visual(name, center, size, material, mesh="Cube", rot=None, static=False):
    return box(name, center, size, material, collider=False, static=static, mesh=mesh, rot=rot)


def trigger(name, center, size, comps=(), layer=IGNORE_RAYCAST):
    return Obj(name, pos=center, comps=[Comp("BoxCollider", {"isTrigger": True, "center": [0, 0, 0]})] +
               list(comps), scale=size, layer=layer)


def point_light(name, pos, color, intensity, rng, flicker=False, **extra):
    f = {"type": "Point", "color": list(color) + [1], "intensity": intensity, "range": rng}
    if flicker:
        f.update({"flicker": True, "flickerAmount": 0.35, "flickerSpeed": 5})
    f.update(extra)
    return Obj(name, pos=pos, comps=[Comp("Light", f)])


# The house's modelled shell (tools/art builds it from layout.py): a node per wall piece, floor and ceiling,
# named "<World> <piece>", and one for the trim, windows, lamps and pictures, "<World> Dressing".
HOUSE_MODEL = "art/house.glb"


def shell_piece(name, centre, size, world):
    """A piece of the shell: a box collider where the modelled piece of the same name is drawn."""
    return Obj(name, pos=centre, comps=[Comp("BoxCollider", {"size": size}),
                                        Comp("Model", {"path": HOUSE_MODEL, "node": f"{world} {name}"})])


def wall(name, axis, line, start, end, world, openings=()):
    """A wall of the floor plan (layout.WALLS): one piece per solid span and lintel."""
    group = Obj(name)
    for i, (centre, size) in enumerate(layout.wall_boxes(axis, line, start, end, openings)):
        group.child(shell_piece(f"{name} {i}", centre, size, world))
    return group


# The furniture and props modelled in tools/art/props: one file each, built in the frame of the object it
# stands for, so a piece's model goes on that object as it is.
PROPS_DIR = "art/props"


def furniture(name, model, pos, boxes, rot=None):
    """A piece drawn by its model, held by simple boxes: `boxes` are (centre, size) in the world, as the
    primitives it replaces stood, each a collider of the piece's object."""
    comps = [Comp("Model", {"path": f"{PROPS_DIR}/{model}.glb", "node": model})]
    for centre, size in boxes:
        comps.append(Comp("BoxCollider", {"center": [c - o for c, o in zip(centre, pos)], "size": list(size)}))
    return Obj(name, pos=pos, rot=rot, comps=comps)


# --- prefabs (written unflipped; an instance in the mirror world is placed flipped)

def door_side(name, centre, angle):
    return trigger(name, centre, [0.9, 2.0, 0.7], [Comp("OppositeSideDoorOpen", {"doorOpen": [0, angle, 0]})])


def room_door_prefab(p):
    """A room door: the hinge carries the door, its collider and the side triggers (they swing with it)."""
    hinge = Obj("Hinge", pos=[-DOOR_W / 2, 0, 0], layer=INTERACTABLE)
    hinge.add(Comp("DoorManual", {"isDoor": True, "doorPivot": ref(hinge), "doorOpeningValue": [0, 100, 0],
                                  "doorOpenTime": 1.6, "doorCloseTime": 1.6}))
    hinge.add(Comp("BoxCollider", {"center": [DOOR_W / 2, DOOR_H / 2, 0], "size": [DOOR_W - 0.02, DOOR_H - 0.02,
                                                                                  0.05]}))
    hinge.child(visual("Leaf", [DOOR_W / 2, DOOR_H / 2, 0], [DOOR_W - 0.02, DOOR_H - 0.02, 0.045], p["darkWood"]))
    hinge.child(visual("Handle", [DOOR_W - 0.1, 1.0, 0], [0.1, 0.03, 0.12], p["metal"]))
    hinge.child(door_side("SideFront", [DOOR_W / 2, 1.0, 0.6], 100))
    hinge.child(door_side("SideBack", [DOOR_W / 2, 1.0, -0.6], -100))
    hinge.add(Comp("AudioSource", {"spatialBlend": 1, "minDistance": 1, "maxDistance": 12}))
    return Obj("RoomDoor", children=[hinge])


def double_door_prefab(p):
    """Two leaves; the first hinge carries the door and a collider across the whole opening, so a view ray
    on either leaf finds it and the opening is clear once that collider is off."""
    half = DOUBLE_W / 2
    left = Obj("HingeLeft", pos=[-half, 0, 0], layer=INTERACTABLE)
    right = Obj("HingeRight", pos=[half, 0, 0], layer=INTERACTABLE)
    left.add(Comp("DoorManual", {"isDoor": True, "doorPivot": ref(left), "doorPivot2": ref(right),
                                 "doorOpeningValue": [0, 100, 0], "door2OpeningValue": [0, -100, 0],
                                 "doorOpenTime": 1.6, "doorCloseTime": 1.6}))
    left.add(Comp("BoxCollider", {"center": [half, DOOR_H / 2, 0], "size": [DOUBLE_W - 0.02, DOOR_H - 0.02, 0.05]}))
    right.add(Comp("BoxCollider", {"center": [-half / 2, DOOR_H / 2, 0], "size": [half - 0.02, DOOR_H - 0.02, 0.03]}))
    left.child(visual("LeafLeft", [half / 2, DOOR_H / 2, 0], [half - 0.01, DOOR_H - 0.02, 0.045], p["darkWood"]))
    left.child(visual("HandleLeft", [half - 0.08, 1.0, 0], [0.06, 0.03, 0.12], p["metal"]))
    right.child(visual("LeafRight", [-half / 2, DOOR_H / 2, 0], [half - 0.01, DOOR_H - 0.02, 0.045], p["darkWood"]))
    right.child(visual("HandleRight", [-half + 0.08, 1.0, 0], [0.06, 0.03, 0.12], p["metal"]))
    for name, z, angle in (("SideFront", 0.6, 100), ("SideBack", -0.6, -100)):
        side = door_side(name, [half, 1.0, z], angle)
        side.scale = [DOUBLE_W, 2.0, 0.7]
        left.child(side)
    return Obj("DoubleDoor", children=[left, right])


def wardrobe_prefab(p):
    """A wardrobe with a double cabinet door. The front plate carries the door, so a tap reaches it whether
    the leaves stand closed or open."""
    w, h, d = 1.2, 2.0, 0.6
    root = Obj("Wardrobe")
    root.child(box("Carcass", [0, h / 2, 0], [w, h, d], p["darkWood"]))
    left = Obj("LeafLeftHinge", pos=[-w / 2, 0, d / 2 + 0.015])
    right = Obj("LeafRightHinge", pos=[w / 2, 0, d / 2 + 0.015])
    left.add(Comp("BoxCollider", {"center": [w / 4, h / 2, 0], "size": [w / 2 - 0.02, h - 0.1, 0.02]}))
    right.add(Comp("BoxCollider", {"center": [-w / 4, h / 2, 0], "size": [w / 2 - 0.02, h - 0.1, 0.02]}))
    left.child(visual("LeafLeft", [w / 4, h / 2, 0], [w / 2 - 0.01, h - 0.08, 0.025], p["wood"]))
    right.child(visual("LeafRight", [-w / 4, h / 2, 0], [w / 2 - 0.01, h - 0.08, 0.025], p["wood"]))
    front = Obj("Front", pos=[0, 0, d / 2 + 0.04], layer=INTERACTABLE)
    front.add(Comp("DoorManual", {"isDoor": False, "doorPivot": ref(left), "doorPivot2": ref(right),
                                  "doorOpeningValue": [0, -110, 0], "door2OpeningValue": [0, 110, 0],
                                  "doorOpenTime": 1.2, "doorCloseTime": 1.2}))
    front.add(Comp("BoxCollider", {"center": [0, h / 2, 0], "size": [w, h - 0.1, 0.02]}))
    root.child(left)
    root.child(right)
    root.child(front)
    root.child(visual("Coat", [0.2, 1.2, 0], [0.35, 0.9, 0.12], p["fabric"]))
    return root


ITEM_SHAPES = {  # visual size (x, y, z), mesh
    "paint": ([0.11, 0.07, 0.11], "Cylinder"),
    "torch": ([0.06, 0.13, 0.06], "Cylinder"),
}


def shape_mark(kind, center, width, thickness, material, flat=False):
    """A paint's shape as a badge `width` across: standing in its object's XY plane, facing along -Z and +Z
    (or, `flat`, lying in the XZ plane facing up), `thickness` deep."""
    shape = PAINT_SHAPES[kind]
    if shape == "circle":
        return visual("Shape Circle", center, [width, thickness / 2, width], material, mesh="Cylinder",
                      rot=None if flat else [90, 0, 0])
    if shape == "triangle":
        return visual("Shape Triangle", center, [width, width, thickness], material, mesh="Prism",
                      rot=[-90, 0, 0] if flat else None)
    side = width * 0.86  # a square as heavy to the eye as the circle and the triangle
    return visual("Shape Square", center, [side, thickness, side] if flat else [side, side, thickness], material)


def item_prefab(kind, p):
    """A carryable item: kinematic where it lies (so it rides with a drawer), free once dropped."""
    is_torch = kind == "Torch"
    size, mesh = ITEM_SHAPES["torch" if is_torch else "paint"]
    height = size[1] * 2
    root = Obj(kind, layer=INTERACTABLE)
    root.add(Comp("Rigidbody", {"mass": 0.4, "isKinematic": True, "angularDrag": 0.4}))
    root.add(Comp("BoxCollider", {"size": [size[0], height, size[2]] if not is_torch else [0.07, 0.07, 0.27],
                                  "material": {"bounciness": 0.1, "dynamicFriction": 0.7, "staticFriction": 0.8}}))
    root.add(Comp("ItemCollector", {"items": kind, "PickTime": 0.4, "PickPosition": [0, 0, 0],
                                    "PickRotation": [0, 0, 0] if not is_torch else [0, -8, 0],
                                    "PickScale": [1, 1, 1], "DropScale": [1, 1, 1]}))
    if is_torch:
        root.child(visual("Body", [0, 0, 0], size, p["metal"], mesh=mesh, rot=[90, 0, 0]))
        root.child(visual("Lens", [0, 0, 0.13], [0.07, 0.01, 0.07], mat("#FFF4D8", emission="#FFE8B0"),
                          mesh="Cylinder", rot=[90, 0, 0]))
        root.child(Obj("Beam", pos=[0, 0, 0.14], comps=[Comp("Light", {
            "type": "Spot", "color": [1.0, 0.93, 0.8, 1], "intensity": 2.2, "range": 9, "spotAngle": 38})]))
    else:
        color = PAINT_COLORS[kind]
        root.child(visual("Can", [0, 0, 0], size, mat(color, smooth=0.5), mesh=mesh))
        root.child(visual("Lid", [0, height / 2, 0], [0.1, 0.005, 0.1], p["metal"], mesh="Cylinder"))
        # The label stands clear of the can's curve (radius 0.055).
        root.child(visual("Label", [0, 0, 0.057], [0.07, 0.06, 0.005], p["paper"]))
        # On the label (ink on paper) and on the lid (bone on metal), which is what a can in a drawer shows.
        root.child(shape_mark(kind, [0, 0, 0.0605], 0.045, 0.002, mat(INK)))
        root.child(shape_mark(kind, [0, height / 2 + 0.006, 0], 0.07, 0.003, mat(BONE), flat=True))
    return root


def player_prefab():
    """The player rig: capsule body, bobbing head, camera with the hand anchor in front."""
    player = Obj("Player", tag="Player", layer=PLAYER)
    head = Obj("Head", pos=[0, 0.7, 0])
    camera = Obj("Main Camera", tag="MainCamera", layer=PLAYER)
    hand = Obj("Hand", pos=[0.24, -0.26, 0.5])
    camera.child(hand)
    camera.add(Comp("Camera", {"fieldOfView": 62, "nearClipPlane": 0.05, "farClipPlane": 40,
                               "cullingMask": puzzles.PLAYER_VIEW_MASK, "backgroundColor": [0, 0, 0, 1]}))
    camera.add(Comp("AudioListener"))
    camera.add(Comp("FilmGrain", {"grainStrength": 0.07, "vignetteStrength": 0.5}))
    pursuer.camera_components(camera)
    head.child(camera)
    head.add(Comp("Animator", {"controller": "resources/Animations/PlayerBobbing.json"}))
    player.child(head)
    player.add(Comp("CharacterController", {"radius": PLAYER_RADIUS, "height": PLAYER_HEIGHT,
                                            "skinWidth": PLAYER_SKIN, "stepOffset": 0.25, "slopeLimit": 45}))
    player.add(Comp("PlayerMovement", {"controller": ref(player, "CharacterController"), "speed": WALK_SPEED,
                                       "animator": ref(head, "Animator")}))
    player.add(Comp("PlayerInteractionWithItems", {"layerContainingObjects": SCAN_MASK}))
    player.add(Comp("PlayerInHandItems"))
    # Played once when the mirror opens: the body flinches.
    player.add(Comp("Animator", {"controller": "resources/Animations/PlayerMirrorReveal.json"}, enabled=False))
    return player


PREFABS = {
    "World/Player": lambda p: player_prefab(),
    "World/RoomDoor": room_door_prefab,
    "World/DoubleDoor": double_door_prefab,
    "World/Wardrobe": wardrobe_prefab,
    **{f"World/Items/{k}": (lambda k: lambda p: item_prefab(k, p))(k) for k in ITEM_KINDS},
}


# --- the house

class House:
    """One world's scene, built in real-world coordinates (the mirror flips it when written)."""

    def __init__(self, world):
        self.world = world
        self.mirror = world == "mirror"
        self.p = PALETTES[world]
        self.roots = []
        self.items = {}
        self.named = {}
        self.kit = sys.modules[__name__]  # the building blocks, for the puzzle and pursuer builders

    def add(self, obj):
        self.roots.append(obj)
        return obj

    def group(self, name, *children):
        return self.add(Obj(name, children=list(children)))

    # structure
    def shell(self):
        world = "Mirror" if self.mirror else "Real"
        structure = Obj("Structure")
        for room, (x0, x1, z0, z1) in ROOMS.items():
            cx, cz, sx, sz = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
            structure.child(shell_piece(f"{room} Floor", [cx, -0.05, cz], [sx, 0.1, sz], world))
            structure.child(shell_piece(f"{room} Ceiling", [cx, H + 0.05, cz], [sx, 0.1, sz], world))
        for name, axis, line, start, end, _surface, openings in layout.WALLS:
            structure.child(wall(name, axis, line, start, end, world, openings))
        structure.child(Obj("House Dressing", comps=[Comp("Model", {"path": HOUSE_MODEL,
                                                                   "node": f"{world} Dressing"})]))
        self.add(structure)

    def environment(self):
        p = self.p
        env = Obj("Environment", comps=[Comp("RenderEnvironment", {
            "ambientColor": p["ambient"], "fog": True, "fogColor": p["fog"], "fogDensity": p["fogDensity"],
            "lightProbes": f"art/{self.world}_probes.json"})])
        env.child(Obj("Moonlight", rot=[38, 140, 0], comps=[Comp("Light", {
            "type": "Directional", "color": list(p["moon"]) + [1], "intensity": 0.18})]))
        lamp, tv = p["lamp"], p["tvGlow"]
        env.child(point_light("Hall Lamp", [-2, 2.5, 5], lamp, 0.9, 6.5, flicker=True))
        env.child(point_light("MainRoom Lamp", [-6.0, 1.55, 1.0], lamp, 1.3, 7.5))
        env.child(point_light("MainRoom Clock Light", [-9, 2.5, 8.6], lamp, 0.5, 4.0))
        env.child(point_light("BedRoom Lamp", [6.75, 0.9, 11.35], lamp, 0.9, 5.5))
        env.child(point_light("TvRoom Glow", [4.0, 0.9, -1.9], tv, 0.9, 5.0, flicker=True))
        env.child(point_light("TvRoom Lamp", [4.0, 2.5, 1.5], lamp, 0.45, 5.0))
        self.add(env)

    # doors
    def doors(self):
        doors = Obj("Doors")
        self.named["DoorMainRoom"] = doors.child(Instance("World/RoomDoor", "Door Hall MainRoom", pos=[-4, 0, 5],
                                                          rot=[0, 90, 0]))
        self.named["DoorBedRoom"] = doors.child(Instance("World/RoomDoor", "Door Hall BedRoom", pos=[0, 0, 7.5],
                                                         rot=[0, 90, 0]))
        front = doors.child(Instance("World/RoomDoor", "Front Door", pos=[-2, 0, 0], rot=[0, 0, 0]))
        front.override("Hinge", "DoorManual", {"isLocked": True, "isMainDoor": True,
                                               "lockedLine": "It's locked from outside."})
        self.named["DoubleDoor"] = doors.child(Instance("World/DoubleDoor", "Door Hall TvRoom", pos=[0, 0, 2.5],
                                                        rot=[0, 90, 0]))
        self.add(doors)

    # furniture by room
    def hall(self):
        p = self.p
        g = Obj("Hall Furniture")
        g.child(box("Coat Stand Pole", [-3.5, 0.9, 0.6], [0.06, 0.9, 0.06], p["darkWood"], mesh="Cylinder"))
        g.child(visual("Coat Stand Foot", [-3.5, 0.02, 0.6], [0.4, 0.02, 0.4], p["darkWood"], mesh="Cylinder",
                       static=True))
        g.child(visual("Coat Hanging", [-3.5, 1.35, 0.72], [0.4, 0.7, 0.12], p["fabric"], static=True))
        g.child(visual("Hall Runner", [-2, 0.005, 5], [1.2, 0.01, 7.5], p["rug"], static=True))
        g.child(box("Shoe Bench", [-0.45, 0.25, 1.2], [0.5, 0.5, 1.2], p["darkWood"]))
        self.add(g)

    def main_room(self):
        p = self.p
        g = Obj("MainRoom Furniture")
        g.child(furniture("Sofa", "Sofa", [-8.5, 0, 0.975], [
            ([-8.5, 0.25, 1.0], [2.2, 0.5, 0.9]), ([-8.5, 0.65, 0.6], [2.2, 0.8, 0.2]),
            ([-9.65, 0.4, 1.0], [0.2, 0.6, 0.9]), ([-7.35, 0.4, 1.0], [0.2, 0.6, 0.9])]))
        g.child(box("Low Table", [-8.5, 0.22, 2.4], [1.2, 0.44, 0.6], p["darkWood"]))
        g.child(furniture("Rug", "Rug", [-8.5, 0, 2.6], []))
        g.child(box("Standing Lamp Pole", [-6.0, 0.75, 1.0], [0.05, 0.75, 0.05], p["metal"], mesh="Cylinder"))
        g.child(visual("Standing Lamp Shade", [-6.0, 1.55, 1.0], [0.45, 0.15, 0.45], p["lampShade"],
                       mesh="Cylinder", static=True))
        g.child(self.living_room_cabinet())
        g.child(self.big_mirror())
        g.child(puzzles.clock(self))
        self.add(g)

    def living_room_cabinet(self):
        """The cabinet by the east wall; in the mirror world its door guards the disc puzzle."""
        p = self.p
        cab = Obj("Living Room Cabinet", pos=[-11.5, 0, 9.55])
        cab.child(box("Carcass", [0, 0.55, 0], [1.0, 1.1, 0.5], p["darkWood"]))
        hinge = Obj("CabinetDoorHinge", pos=[-0.48, 0, 0.265], layer=INTERACTABLE)
        kind = "DiscPuzzleDoor" if self.mirror else "DoorManual"
        door = hinge.add(Comp(kind, {"isDoor": False, "isLocked": self.mirror, "doorPivot": ref(hinge),
                                     "doorOpeningValue": [0, 105, 0], "doorOpenTime": 1.2,
                                     "doorCloseTime": 1.2}))
        hinge.add(Comp("BoxCollider", {"center": [0.48, 0.55, 0], "size": [0.94, 1.0, 0.03]}))
        hinge.child(visual("CabinetDoor", [0.48, 0.55, 0], [0.95, 1.02, 0.03], p["wood"]))
        hinge.child(visual("CabinetKnob", [0.86, 0.6, 0.03], [0.04, 0.04, 0.04], p["metal"], mesh="Sphere"))
        cab.child(hinge)
        cab.rot = [0, 180, 0]
        self.named["PuzzleDoor"] = door
        if self.mirror:
            puzzles.disc_lock(self, cab, hinge, door)
        return cab

    def big_mirror(self):
        """The tall mirror on the west wall: the crossing. The real one hangs under a cloth until the clock
        step uncovers it."""
        p = self.p
        holder = Obj("Mirror Frame", pos=[-13.9, 1.3, 5.3], rot=[0, -90, 0])
        holder.child(visual("Frame", [0, 0, 0.015], [1.16, 2.06, 0.03], p["darkWood"], static=True))
        glass = holder.child(Obj("Mirror", pos=[0, 0, -0.005], scale=[1.0, 1.9, 1.0], layer=INTERACTABLE))
        glass.add(renderer(p["glass"], "Quad", static=False))
        glass.add(Comp("PlanarMirror", {"localNormal": [0, 0, -1], "resolutionScale": 0.5,
                                        "tint": [1.35, 1.35, 1.45, 1] if not self.mirror else [1.2, 1.08, 1.08, 1]}))
        glass.add(Comp("BoxCollider", {"size": [1.0, 1.0, 0.03]}))
        cams = holder.child(Obj("Mirror Cameras", pos=[0, 0, -0.05], rot=[0, 180, 0]))
        self.named["mirrorCamera"] = cams.child(Obj("MirrorCamera", comps=[
            Comp("Camera", {"fieldOfView": 50, "nearClipPlane": 0.1, "farClipPlane": 15, "cullingMask": [],
                            "depth": -5}),
            Comp("CameraTarget", {"texture": "MirrorReveal", "width": 128, "height": 128})]))
        self.named["mirrorEffectCamera"] = cams.child(Obj("MirrorEffectCamera", active=False, comps=[
            Comp("Camera", {"fieldOfView": 50, "nearClipPlane": 0.1, "farClipPlane": 15, "cullingMask": [0, 8],
                            "depth": -5}),
            Comp("CameraTarget", {"texture": "MirrorReveal", "width": 128, "height": 128})]))
        if not self.mirror:
            puzzles.mirror_cloth(self, holder)
        else:
            # The glass reaches down to the skirting, so the slot sits on the wall beside the frame at
            # hand height, where a player standing before the mirror looks down at it well within the
            # look's tilt and its reach; its cloths hang over the glass.
            holder.child(self.paint_slot("MirrorSlot MainRoom", "MainRoom", [0.87, -0.3, -0.005], [0.5, 0.12, 0.06],
                                         cloth_at=[-0.87, 0.3, -0.085], cloth_size=(1.02, 1.92)))
        return holder

    def bedroom(self):
        p = self.p
        g = Obj("BedRoom Furniture")
        g.child(furniture("Bed", "Bed", [5.5, 0, 10.4], [
            ([5.5, 0.22, 10.4], [1.6, 0.44, 2.2]), ([5.5, 0.7, 11.55], [1.7, 1.0, 0.08])]))
        g.child(Instance("World/Wardrobe", "Wardrobe", pos=[1.0, 0, 11.55], rot=[0, 180, 0]))
        g.child(self.bedside_drawer())
        if self.mirror:
            g.child(puzzles.shadow_puzzle(self))
        stand = g.child(self.lamp_stand())
        g.child(visual("Bedside Lamp Shade", [6.75, 0.9, 11.35], [0.22, 0.1, 0.22], p["lampShade"], mesh="Cylinder",
                       static=True))
        if self.mirror:
            g.child(self.small_mirror("BedRoom Mirror", "BedRoom", [7.9, 1.4, 8.0], [0, 90, 0]))
        del stand
        self.add(g)

    def lamp_stand(self):
        """The stand by the window; in the mirror world the torch goes on it."""
        p = self.p
        stand = Obj("Lamp Stand", pos=[7.3, 0, 6.4])
        stand.child(box("Stand Pole", [0, 0.55, 0], [0.06, 0.55, 0.06], p["metal"], mesh="Cylinder"))
        stand.child(box("Stand Top", [0, 1.12, 0], [0.3, 0.04, 0.3], p["darkWood"]))
        if self.mirror:
            # Aimed at the small mirror on the table by the wall.
            placed = stand.child(Obj("Placed Torch", pos=[0, 1.19, 0], rot=[10.5, 12.8, 0], active=False))
            placed.child(visual("Body", [0, 0, 0], [0.06, 0.13, 0.06], p["metal"], mesh="Cylinder", rot=[90, 0, 0]))
            placed.child(Obj("Beam", pos=[0, 0, 0.14], comps=[Comp("Light", {
                "type": "Spot", "color": [1.0, 0.93, 0.8, 1], "intensity": 2.6, "range": 9, "spotAngle": 32})]))
            slot = stand.child(Obj("TorchPlacer", pos=[0, 1.2, 0], layer=INTERACTABLE))
            slot.add(Comp("BoxCollider", {"size": [0.32, 0.16, 0.32]}))
            # What the placement switched on and off is what a later visit at the same step must find: the
            # placer repeats only its placement-done list when the scene starts with the torch placed.
            lit = [call(placed, "GameObject", "SetActive", True),
                   call(self.named["ShadowPuzzle"], "GameObject", "SetActive", True),
                   call(slot, "GameObject", "SetActive", False)]
            slot.add(Comp("ItemPlacer", {
                "DependentItem": "Torch", "objectsToEnable": [ref(placed), ref(self.named["ShadowPuzzle"])],
                "objectsEnableTime": [0.3, 0.3],
                "objectsToDisable": [ref(slot)], "objectsDisableTime": [0.3],
                "OnitemPlacementDone": lit,
                "itemToolTip": "Something could stand on this lamp stand."}))
            self.named["TorchPlacer"] = slot
            self.named["PlacedTorch"] = placed
        return stand

    def bedside_drawer(self):
        """The bedside table: one drawer holding the note with the clock's time and the red paint."""
        p = self.p
        table = Obj("Bedside Table", pos=[6.9, 0, 11.25], rot=[0, 180, 0], layer=INTERACTABLE)
        table.add(Comp("BoxCollider", {"center": [0, 0.3, 0], "size": [0.5, 0.6, 0.45]}))
        table.add(drawer_source())
        table.child(visual("Body", [0, 0.27, -0.01], [0.5, 0.54, 0.43], p["darkWood"]))
        table.child(visual("Top", [0, 0.57, 0], [0.54, 0.04, 0.47], p["wood"]))
        drawer = table.child(Obj("Drawer", pos=[0, 0.4, 0]))
        drawer.child(visual("Front", [0, 0, 0.215], [0.46, 0.16, 0.02], p["wood"]))
        drawer.child(visual("Knob", [0, 0, 0.235], [0.03, 0.03, 0.03], p["metal"], mesh="Sphere"))
        drawer.child(visual("Bottom", [0, -0.065, 0], [0.42, 0.01, 0.4], p["wood"]))
        drawer.child(visual("Side L", [-0.21, 0, 0], [0.01, 0.12, 0.4], p["wood"]))
        drawer.child(visual("Side R", [0.21, 0, 0], [0.01, 0.12, 0.4], p["wood"]))
        drawer.child(puzzles.note(self))
        if not self.mirror:
            self.items["RedPaint"] = drawer.child(self.item("RedPaint", [0.1, -0.02, 0.04]))
        table.add(Comp("InteractableDrawer", {"door": [ref(drawer)], "doorOpenValue": [[0, 0.4, 0.32]],
                                              "Sound": ref(table, "AudioSource"),
                                              "openDoorSound": "generated/Drawer Open Close",
                                              "closeDoorSound": "generated/Drawer Open Close"}))
        self.named["BedsideDrawer"] = table
        return table

    def tv_room(self):
        p = self.p
        g = Obj("TvRoom Furniture")
        g.child(self.tv_cabinet())
        g.child(furniture("Armchair", "Armchair", [4.0, 0, 2.62], [
            ([4.0, 0.25, 2.6], [0.9, 0.5, 0.9]), ([4.0, 0.7, 3.0], [0.9, 0.9, 0.18])]))
        shelf = g.child(Obj("Shelf", pos=[7.8, 0, 0.5], rot=[0, 90, 0]))
        shelf.child(box("Shelf Sides", [0, 0.9, 0], [1.2, 1.8, 0.3], p["darkWood"]))
        for i, y in enumerate((0.5, 1.0, 1.45)):
            shelf.child(visual(f"Books {i}", [0.2 - 0.15 * i, y + 0.12, -0.02], [0.5, 0.22, 0.2],
                               mat(["#3A2A20", "#2A3A2A", "#4A2A2A"][i]), static=True))
        if not self.mirror:
            self.items["BluePaint"] = self.add(self.item("BluePaint", [7.6, 1.14, 0.9], rot=[0, -65, 0]))  # label to the room
        else:
            g.child(self.small_mirror("TvRoom Mirror", "TvRoom", [7.9, 1.4, 3.6], [0, 90, 0], talks=True))
        self.add(g)

    def tv_cabinet(self):
        """The low cabinet under the TV with two drawers that slide together; the yellow paint lies in the
        left one in the real world, the torch in the right one in the mirror world."""
        p = self.p
        cab = Obj("TV Cabinet", pos=[4.0, 0, -2.6], layer=INTERACTABLE)
        cab.add(Comp("BoxCollider", {"center": [0, 0.25, 0], "size": [1.6, 0.5, 0.5]}))
        cab.add(drawer_source())
        cab.child(visual("Body", [0, 0.24, -0.01], [1.6, 0.48, 0.48], p["darkWood"]))
        cab.child(visual("Top", [0, 0.5, 0], [1.64, 0.04, 0.52], p["wood"]))
        cab.child(visual("TV", [0, 0.86, -0.05], [1.1, 0.66, 0.08], mat("#101010", smooth=0.6)))
        cab.child(visual("TV Screen", [0, 0.88, 0.0], [1.0, 0.56, 1], mat("#18243A", emission="#0C1830"),
                         mesh="Quad", rot=[0, 180, 0]))
        parts = []
        for side, x in (("Left", -0.4), ("Right", 0.4)):
            d = cab.child(Obj(f"Drawer {side}", pos=[x, 0.3, 0]))
            d.child(visual("Front", [0, 0, 0.25], [0.76, 0.22, 0.02], p["wood"]))
            d.child(visual("Knob", [0, 0, 0.27], [0.03, 0.03, 0.03], p["metal"], mesh="Sphere"))
            d.child(visual("Bottom", [0, -0.1, 0.02], [0.72, 0.01, 0.44], p["wood"]))
            parts.append(d)
        if not self.mirror:
            self.items["YellowPaint"] = parts[0].child(self.item("YellowPaint", [0.1, -0.055, 0.1]))
        else:
            self.items["Torch"] = parts[1].child(self.item("Torch", [0.0, -0.06, 0.1], rot=[0, 80, 0]))
        cab.add(Comp("InteractableDrawer", {"door": [ref(d) for d in parts],
                                            "doorOpenValue": [[-0.4, 0.3, 0.36], [0.4, 0.3, 0.36]],
                                            "Sound": ref(cab, "AudioSource"),
                                            "openDoorSound": "generated/Drawer Open Close",
                                            "closeDoorSound": "generated/Drawer Open Close"}))
        cab.rot = [0, 0, 0]
        self.named["TvCabinet"] = cab
        return cab

    def small_mirror(self, name, room, pos, rot, talks=False):
        """A wall mirror of the mirror world with its paint slot below the glass. The one that talks has the
        scanner's "MirrorInteract" over its glass: looking at it offers TALK, which plays its one dialogue."""
        p = self.p
        m = Obj(name, pos=pos, rot=rot)
        m.child(visual("Frame", [0, 0, 0.015], [0.7, 0.9, 0.03], p["darkWood"]))
        m.child(Obj("Glass", scale=[0.6, 0.8, 1], comps=[renderer(p["glass"], "Quad", static=False)]))
        if talks:
            m.child(Obj("MirrorInteract", pos=[0, 0.02, -0.02], layer=INTERACTABLE, comps=[
                Comp("BoxCollider", {"size": [0.6, 0.76, 0.02]})]))
        m.child(self.paint_slot(f"MirrorSlot {room}", room, [0, -0.55, -0.05], [0.5, 0.12, 0.06]))
        return m

    def paint_slot(self, name, room, pos, size, cloth_at=(0, 0.45, -0.01), cloth_size=(0.62, 0.82)):
        """A mirror paint slot: first child the empty look, then the red, blue and yellow cloths (at
        `cloth_at` from the slot, over the glass), each with the arrow mark that tells how the dial's rings
        must stand."""
        p = self.p
        slot = Obj(name, pos=pos, layer=INTERACTABLE)
        slot.add(Comp("BoxCollider", {"size": size}))
        slot.child(visual("Empty", [0, 0, 0], size, p["darkWood"]))
        cloths = []
        for kind, mark in (("RedPaint", 0), ("BluePaint", 0), ("YellowPaint", 270)):
            # Cloths hang over the glass (visual only, so the view ray still reaches the mirror).
            cloth = slot.child(Obj(f"{kind} Cloth", pos=list(cloth_at), active=False))
            cloth.child(visual("Cloth", [0, 0, 0], [cloth_size[0], cloth_size[1], 0.01],
                               mat(PAINT_COLORS[kind], "Fabric", "#202020", 6.0)))
            cloth.child(visual("Arrow", [0, 0, -0.01], [0.06, 0.3, 0.005], mat(BONE), rot=[0, 0, mark]))
            # The paint's shape above the arrow, and on the slot itself once painted (the empty look goes).
            badge = min(cloth_size[0] * 0.3, 0.3)
            cloth.child(shape_mark(kind, [0, cloth_size[1] * 0.5 - badge * 0.5 - 0.06, -0.01], badge, 0.005, mat(BONE)))
            at_slot = [-c for c in cloth_at]
            cloth.child(visual("Painted Slot", at_slot, size, mat(PAINT_COLORS[kind], smooth=0.5)))
            cloth.child(shape_mark(kind, [at_slot[0], at_slot[1], at_slot[2] - size[2] / 2 - 0.003],
                                   size[1] * 0.8, 0.004, mat(BONE)))
            cloths.append(cloth)
        slot.add(Comp("MirrorItemPlacer", {"roomType": room, "PaintsCloth": [ref(c) for c in cloths]}))
        return slot

    def item(self, kind, pos, rot=None, active=True):
        return Instance(f"World/Items/{kind}", kind, pos=pos, rot=rot, active=active)

    def loose_items(self):
        """Items that start elsewhere than their home: the torch waits in the mirror world; in the mirror
        world the paints appear only where the player carried and dropped them."""
        g = Obj("Loose Items")
        homes = {"RedPaint": [-2.0, 0.07, 9.2], "BluePaint": [-2.4, 0.07, 9.2], "YellowPaint": [-2.8, 0.07, 9.2],
                 "Torch": [-3.2, 0.04, 9.2]}
        for kind in ITEM_KINDS:
            if kind not in self.items:
                self.items[kind] = g.child(self.item(kind, homes[kind], active=False))
        self.add(g)

    # scripted pieces
    def footprints(self):
        """The trail from the Hall to the clock, lit two prints at a time until the player reaches it."""
        trail = Obj("Footprint Trail")
        path = [(-1.6, 2.0), (-2.2, 2.8), (-2.6, 3.6), (-3.1, 4.4), (-3.6, 5.0), (-4.6, 5.2), (-5.4, 5.6),
                (-6.2, 6.2), (-7.0, 6.9), (-7.7, 7.6), (-8.4, 8.3), (-8.9, 8.9)]
        prints = []
        for i, (x, z) in enumerate(path):
            nx, nz = path[min(i + 1, len(path) - 1)]
            px, pz = path[max(i - 1, 0)]
            yaw = math.degrees(math.atan2(nx - px, nz - pz))
            side = 0.09 if i % 2 else -0.09
            r = math.radians(yaw)
            prints.append(trail.child(Obj(f"Footprint {i + 1}", pos=[x + side * math.cos(r), 0.004, z - side *
                                                                  math.sin(r)], rot=[0, yaw, 0], active=False,
                                          children=[visual("Print", [0, 0, 0], [0.11, 0.003, 0.27],
                                                           mat("#1A0C08", smooth=0.6))])))
        trail.add(Comp("BoxCollider", {"isTrigger": True, "center": [-9, 1, 8.9], "size": [1.6, 2, 1.6]}))
        trail.add(Comp("Footsteps", {"time": 0.35, "parent": ref(trail), "footsteps": [ref(x) for x in prints]}))
        trail.layer = IGNORE_RAYCAST
        self.add(trail)

    def knock(self):
        """A distant knock half a second after someone passes the bedroom doorway."""
        k = trigger("Doorway Knock", [0.0, 1.0, 7.5], [0.6, 2.0, 0.9])
        k.add(Comp("AudioSource", {"clip": "generated/JumpScareSound4", "volume": 0.7, "spatialBlend": 0.6,
                                   "minDistance": 2, "maxDistance": 14}))
        k.add(Comp("PlaySoundOnTrigger", {"audioSource": ref(k, "AudioSource")}))
        self.add(k)

    def items_handler(self):
        self.add(Obj("ItemsHandler", comps=[Comp("ItemsHandler", {"ItemsOBJ": [ref(self.items[k])
                                                                                for k in ITEM_KINDS]})]))

    # the player, the interface and the controller
    def player(self):
        pos, yaw = PLAYER_START
        if self.mirror:
            pos, yaw = [-12.9, PLAYER_PIVOT_Y, 5.3], 90.0  # stepping out of the mirror into the living room
        inst = Instance("World/Player", "Player", pos=pos, rot=[0, yaw, 0])
        self.named["player"] = inst
        self.named["playerRoot"] = inst.handle("")
        self.named["playerCam"] = inst.handle("Head/Main Camera", "Camera")
        self.named["playerCamObj"] = inst.handle("Head/Main Camera")
        self.named["playerHead"] = inst.handle("Head")
        self.named["hand"] = inst.handle("Head/Main Camera/Hand")
        self.named["scanner"] = inst.handle("", "PlayerInteractionWithItems")
        self.roots[self.roots.index(None)] = inst
        # Every item flies into this hand.
        for kind, item in self.items.items():
            item.override("", "ItemCollector", {"PickParent": ref(self.named["hand"])})

    def interface(self):
        """The gameplay interface: its joystick walks the player, its look surface turns body and camera."""
        n = self.named
        gi = Instance("UI/GameplayInterface", "GameplayInterface")
        n["ui"] = gi
        n["uiManager"] = gi.handle("", "UiManager")
        n["crossHair"] = gi.handle("SafeArea/CrossHair")
        joystick = gi.handle("SafeArea/Joystick")
        gi.override("LookSurface", "CharacterRotation", {"player": ref(n["playerRoot"]), "cam": ref(n["playerCamObj"]),
                                                          "minLookAngle": -70, "maxLookAngle": 70})
        n["player"].override("", "PlayerMovement", {"joystick": ref(joystick), "controller": ref(n["playerRoot"]),
                                                     "speed": WALK_SPEED, "animator": ref(n["playerHead"])})
        self.add(gi)
        hud = Instance("UI/HUD", "HUD")
        self.add(hud)
        return gi

    def controller(self, intro, fail, cage):
        n = self.named
        fields = {
            "Player": ref(n["playerRoot"]),
            "uiManager": ref(n["uiManager"]),
            "playerCam": ref(n["playerCam"]),
            "FailEndCinematic": ref(fail),
            "CrossHair": ref(n.get("crossHair")),
            "mirrorCamera": ref(n["mirrorCamera"], "Camera"),
            "mirrorEffectCamera": ref(n["mirrorEffectCamera"], "Camera"),
            "PuzzleDoor": ref(n["PuzzleDoor"]) if self.mirror else None,
            "IntroScene": ref(intro) if intro else None,
            "hintManager": ref(n["hintManager"], "HintManager"),
        }
        if cage:
            fields["CageDoorAnim"] = ref(cage["door"], "Animator")
            fields["CageCam"] = ref(cage["cam"])
        self.add(Obj("GameManager", tag="GameController", comps=[Comp("GameManager", fields)]))

    def scene_switch(self):
        """The crossing: it outlives the old scene, so its ripple and fades are its own children and drive
        the effect on whichever camera is the main one."""
        sw = Obj("SceneSwitchEffect")
        ripple = sw.child(Obj("RippleEffect", active=False, comps=[
            Comp("ScreenEffectDriver", {"effect": "Ripple", "amount": 0}),
            Comp("Animator", {"controller": "resources/Animations/RippleEffect.json"})]))
        forward = sw.child(Obj("ForwardFade", active=False, comps=[
            Comp("ScreenEffectDriver", {"effect": "Fade", "amount": 0, "fadeColor": [0, 0, 0, 1]}),
            Comp("Animator", {"controller": "resources/Animations/ForwardFade.json"})]))
        reverse = sw.child(Obj("ReverseFade", active=False, comps=[
            Comp("ScreenEffectDriver", {"effect": "Fade", "amount": 1, "fadeColor": [0, 0, 0, 1]}),
            Comp("Animator", {"controller": "resources/Animations/ReverseFade.json"})]))
        sw.add(Comp("SceneSwitchEffect", {"rippleEffectOBJ": ref(ripple), "forwardImageFade": ref(forward),
                                          "reverseImageFade": ref(reverse)}))
        self.add(sw)

    def intro(self):
        """The intro: a 29 s flight through the house with captions, ending at the player's view."""
        intro = Obj("IntroScene", active=False)
        cam = intro.child(Obj("IntroCamera", tag="MainCamera", pos=[-2, 1.6, -0.6], comps=[
            Comp("Camera", {"fieldOfView": 55, "nearClipPlane": 0.05, "farClipPlane": 40, "depth": 2}),
            Comp("FilmGrain", {"grainStrength": 0.09, "vignetteStrength": 0.6}),
            Comp("AudioListener")]))
        del cam
        canvas = intro.child(ui_canvas("Captions", 20))
        canvas.child(ui_text("Skip Hint", "", [0, 40], [600, 60], 28))
        # The flight goes through the living-room door: the door swings open before the camera reaches it
        # and shuts behind it on the way back, while the camera looks down the hall (a tap of the door, as
        # the player's, so it creaks). The intro's animation switches these on at their times.
        hinge = self.named["DoorMainRoom"].handle("Hinge")
        for name in ("Open MainRoom Door", "Close MainRoom Door"):
            intro.child(Obj(name, active=False, comps=[Comp("EventOnEnable", {"eventsOnEnable": [
                call(hinge, "DoorManual", "OpenOrCloseDoorPlayer")]})]))
        # The narration is spoken ("Intro 1".. in the first scene's sound table), its words on the subtitle strip.
        intro.add(Comp("VoiceOver"))
        intro.add(Comp("Animator", {"controller": "resources/Animations/IntroScene.json"}))
        self.add(intro)
        return intro


    def room_volumes(self):
        """Where the pursuer counts down (the room volumes) and where lingering draws it (the puzzle spots).
        The pursuer's components join these volumes with its own work."""
        g = Obj("Room Volumes")
        for room in ("MainRoom", "BedRoom", "TvRoom"):
            x0, x1, z0, z1 = ROOMS[room]
            g.child(trigger(f"Room {room}", [(x0 + x1) / 2, 1.4, (z0 + z1) / 2], [x1 - x0 - 0.3, 2.6, z1 - z0 - 0.3],
                            pursuer.room_comps(room)))
        for name, centre in (("Puzzle Spot Shadow", [6.6, 1.0, 7.0]), ("Puzzle Spot Disc", [-11.5, 1.0, 8.8]),
                             ("Puzzle Spot Dial", [-6.2, 1.0, 8.0])):
            g.child(trigger(name, centre, [1.6, 2.0, 1.6], pursuer.spot_comps(name)))
        self.add(g)

    def build(self):
        self.environment()
        self.named["closeupRig"] = self.add(puzzles.closeup_rig(self.kit, "Tap a hand to turn it. Set the time the note shows."))
        # The player (and its listener) comes first, so nothing starts sounding before anyone hears it.
        self.roots.append(None)
        self.shell()
        self.doors()
        self.hall()
        self.main_room()
        self.bedroom()
        self.tv_room()
        self.loose_items()
        self.items_handler()
        self.player()
        self.interface()
        intro = None
        cage = None
        if self.mirror:
            cage = puzzles.cage(self)
            self.room_volumes()
        else:
            intro = self.intro()
            self.footprints()
            self.knock()
        fail = self.add(pursuer.fail_cinematic(self.kit))
        puzzles.guidance(self)
        self.scene_switch()
        self.controller(intro, fail, cage)
        if self.mirror:
            self.roots += pursuer.scene_objects(self.roots, fail)
            self.add(pursuer.approach(self.named["playerCamObj"]))
            self.roots += pursuer.sighting(self.kit, self.named["playerCamObj"])
        soundscape.apply(self)
        lighting.apply(self)
        return self.roots


# --- interface pieces of the cinematics

def drawer_source():
    """A drawer's own sound, at the drawer: what lies inside rattles as it slides (the slide itself is the
    drawer's open and close clips, played on the same source)."""
    return Comp("AudioSource", {"clip": "generated/world/drawer_rattle", "spatialBlend": 1, "minDistance": 1,
                                "maxDistance": 8, "volume": 0.6})


def ui_canvas(name, order):
    return Obj(name, layer=5, comps=[
        Comp("RectTransform"),
        Comp("Canvas", {"sortingOrder": order}),
        Comp("CanvasScaler", {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
                              "screenMatchMode": "Expand", "matchWidthOrHeight": 1}),
    ])


def ui_text(name, text, pos, size, font_size, active=True, color="#E8E2D6"):
    return Obj(name, layer=5, active=active, pos=[pos[0], pos[1], 0], comps=[
        Comp("RectTransform", {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0.5],
                               "sizeDelta": size}),
        TextComp({"text": text, "fontSize": font_size, "alignment": "MiddleCenter", "color": color,
                      "raycastTarget": False}),
    ])


# The narration: (start, end) seconds into the 29 s flight of each line, spoken as "Intro <n>"; the words
# (also the subtitles) are content/audio/voices.json's, each short enough for its window.
INTRO_CAPTIONS = [(1.0, 6.0), (7.0, 12.5), (13.5, 19.0), (20.0, 25.5), (26.0, 28.8)]

# When the living-room door opens ahead of the camera and closes behind it (seconds into the flight).
INTRO_DOOR_OPEN, INTRO_DOOR_CLOSE = 4.0, 26.0

# The intro camera's flight: (time, position, euler angles).
INTRO_FLIGHT = [
    (0.0, [-2.0, 1.7, 0.6], [5, 0, 0]),
    (4.0, [-2.0, 1.7, 3.6], [8, 0, 0]),
    (7.0, [-2.4, 1.75, 5.0], [6, -90, 0]),
    (11.0, [-6.0, 1.8, 5.0], [10, -70, 0]),
    (14.0, [-9.5, 1.9, 5.4], [8, -90, 0]),
    (17.0, [-11.8, 1.6, 5.3], [4, -90, 0]),
    (20.0, [-9.0, 1.7, 7.8], [-6, 0, 0]),
    (23.0, [-6.5, 1.7, 5.0], [6, 90, 0]),
    (26.0, [-2.4, 1.7, 5.0], [8, 90, 0]),
    (29.0, [-1.5, PLAYER_PIVOT_Y + 0.7, 5.0], [0, 270, 0]),
]


def animations():
    """The animator controllers the scenes name (docs/animation.md)."""
    out = {}
    out["PlayerBobbing"] = {
        "parameters": [{"name": "walk", "type": "int", "default": 0}],
        "clips": {
            "Idle": {"tracks": [{"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0.7, 0]}]}]},
            "Walk": {"length": 0.56, "loop": True, "tracks": [{
                "path": "", "property": "position", "interpolation": "smooth",
                "keys": [{"time": 0, "value": [0, 0.7, 0]}, {"time": 0.14, "value": [0.012, 0.735, 0]},
                         {"time": 0.28, "value": [0, 0.7, 0]}, {"time": 0.42, "value": [-0.012, 0.735, 0]},
                         {"time": 0.56, "value": [0, 0.7, 0]}]}]},
        },
        "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk"}],
        "entry": "Idle",
        "transitions": [
            {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "walk", "mode": "equals", "value": 1}]},
            {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "walk", "mode": "equals", "value": 0}]},
        ],
    }
    out["PlayerMirrorReveal"] = {
        "parameters": [],
        "clips": {"Flinch": {"length": 1.1, "tracks": [{
            "path": "Head", "property": "rotation", "interpolation": "smooth",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.25, "value": [-4, 0, 3]},
                     {"time": 0.7, "value": [-2, 0, -1.5]}, {"time": 1.1, "value": [0, 0, 0]}]}]}},
        "states": [{"name": "Flinch", "clip": "Flinch"}],
        "entry": "Flinch",
        "transitions": [],
    }
    out["RippleEffect"] = {
        "parameters": [{"name": "RippleEffect", "type": "bool"}],
        "clips": {
            "Still": {"tracks": [{"path": "", "property": "alpha", "keys": [{"time": 0, "value": 0}]}]},
            "Cover": {"length": 1.2, "tracks": [{"path": "", "property": "alpha", "interpolation": "smooth",
                                                 "keys": [{"time": 0, "value": 0}, {"time": 1.2, "value": 1}]}],
                      "events": [{"time": 1.2, "function": "StartLoading"}]},
            "Settle": {"length": 2.5, "tracks": [{"path": "", "property": "alpha", "interpolation": "smooth",
                                                  "keys": [{"time": 0, "value": 1}, {"time": 2.5, "value": 0}]}]},
        },
        "states": [{"name": "Still", "clip": "Still"}, {"name": "Cover", "clip": "Cover"},
                   {"name": "Settle", "clip": "Settle"}],
        "entry": "Still",
        "transitions": [
            {"from": "Still", "to": "Cover", "conditions": [{"parameter": "RippleEffect"}]},
            {"from": "Settle", "to": "Cover", "conditions": [{"parameter": "RippleEffect"}]},
            {"from": "Cover", "to": "Settle", "conditions": [{"parameter": "RippleEffect", "mode": "false"}]},
        ],
    }
    out["ForwardFade"] = fade_controller(0.0, 0.9, 1.6)
    out["ReverseFade"] = fade_controller(1.0, 0.0, 2.2)
    out["CageDoor"] = {
        "parameters": [],
        "clips": {"Open": {"length": 1.8, "tracks": [{
            "path": "", "property": "rotation", "interpolation": "smooth",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1.8, "value": [0, -115, 0]}]}]}},
        "states": [{"name": "Open", "clip": "Open"}],
        "entry": "Open",
        "transitions": [],
    }
    out["IntroScene"] = intro_controller()
    out["MirrorClothFall"] = puzzles.cloth_fall_animation()
    out.update(pursuer.animations())
    return out


def fade_controller(start, end, seconds):
    return {
        "parameters": [],
        "clips": {"Fade": {"length": seconds, "tracks": [{
            "path": "", "property": "alpha", "interpolation": "smooth",
            "keys": [{"time": 0, "value": start}, {"time": seconds, "value": end}]}]}},
        "states": [{"name": "Fade", "clip": "Fade"}],
        "entry": "Fade",
        "transitions": [],
    }


def intro_controller():
    tracks = [
        {"path": "IntroCamera", "property": "position", "interpolation": "smooth",
         "keys": [{"time": t, "value": pos} for t, pos, _ in INTRO_FLIGHT]},
        {"path": "IntroCamera", "property": "rotation", "interpolation": "smooth",
         "keys": [{"time": t, "value": rot} for t, _, rot in INTRO_FLIGHT]},
    ]
    for name, at in (("Open MainRoom Door", INTRO_DOOR_OPEN), ("Close MainRoom Door", INTRO_DOOR_CLOSE)):
        tracks.append({"path": name, "property": "active", "interpolation": "step",
                       "keys": [{"time": 0, "value": False}, {"time": at, "value": True}]})
    # The narration's lines, each said as its window opens (content/audio/voices.json has the words).
    events = [{"time": start, "function": "Say", "arg": f"Intro {i + 1}"}
              for i, (start, _end) in enumerate(INTRO_CAPTIONS)]
    return {
        "parameters": [],
        "clips": {"Flight": {"length": 29.0, "tracks": tracks, "events": events}},
        "states": [{"name": "Flight", "clip": "Flight"}],
        "entry": "Flight",
        "transitions": [],
    }


def main():
    known = registered_types(ROOT)
    notes = []
    changed = []
    palette = PALETTES["real"]
    for path, make in PREFABS.items():
        doc = Emitter(known, CONTENT, notes=notes).document([make(palette)])
        if write_json(os.path.join(CONTENT, "resources", path + ".json"), doc):
            changed.append(path)
    for name, controller in animations().items():
        if write_json(os.path.join(CONTENT, "resources", "Animations", name + ".json"), controller):
            changed.append("Animations/" + name)
    for world, file in (("real", "vitrakenvironment"), ("mirror", "mirrorworld")):
        roots = House(world).build()
        doc = Emitter(known, CONTENT, mirror=(world == "mirror"), notes=notes).document(roots)
        if write_json(os.path.join(CONTENT, "Scenes", "BaseScene", file + ".json"), doc):
            changed.append(file)
    for n in sorted(set(notes)):
        print("note:", n)
    print("changed:", ", ".join(changed) if changed else "nothing")


if __name__ == "__main__":
    main()
