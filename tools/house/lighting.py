"""How the house is lit for a phone screen: readable darkness.

house.py calls apply(house) once the scene is built. The mood stays (pools of warm lamp light in the real
world, a cold blue mirror world) but nothing that matters sinks into black on a phone in daylight:

- a faint fill: the ambient light is raised so walls and door frames always show, and the fog thinned so
  the far side of a room is dim rather than gone;
- pools of light at what the player needs: the mirror on the living-room wall, the front door, the
  wardrobe, the living-room cabinet and the cage, the lamp stand, the bedside table;
- the brightness setting joined to the scene (PictureBrightness scales the fill from the preference);
- baked light: the lamps and pools that hold still are baked into the house's light maps and probes
  (tools/art reads them from the written scene, under Environment), so in play their Light components
  are off; a flickering lamp stays a dynamic light and is left out of the bake.

Lights are placed in the real world's coordinates; the mirror world's copy is flipped with the rest of the
house. tests/look (scripts/luminance.sh) measures the result from fixed viewpoints.
"""
from scenekit import Comp, Obj

# The fill: ambient colour and fog density per world (replacing the palette's).
FILL = {
    "real": {"ambientColor": [0.12, 0.108, 0.112, 1], "fogDensity": 0.035},
    "mirror": {"ambientColor": [0.1, 0.118, 0.18, 1], "fogDensity": 0.04},
}

# (name, position, intensity, range): warm in the real world, the palette's cold lamp in the mirror world.
POOLS = [
    ("Mirror Light", [-12.5, 1.9, 5.3], 1.1, 4.5),
    ("Front Door Light", [-2.0, 2.5, 1.0], 0.7, 4.0),
    ("Wardrobe Light", [1.9, 2.45, 10.4], 0.7, 4.0),
    ("Cabinet Light", [-11.5, 2.4, 8.3], 0.8, 3.8),
    ("Cage Light", [-7.0, 1.8, 7.2], 1.2, 4.5),
    ("Lamp Stand Light", [6.9, 1.75, 6.6], 0.9, 3.2),
    ("Bedside Light", [6.5, 1.9, 10.6], 0.5, 2.5),
    ("TvRoom Corner Light", [6.5, 2.0, 0.6], 0.8, 5.0),
    ("Hall Door Light", [-3.2, 2.5, 6.5], 0.45, 3.5),
]


def find(roots, name):
    for obj in roots:
        if obj is not None and getattr(obj, "name", None) == name:
            return obj
    return None


def pool(name, pos, color, intensity, rng):
    return Obj(name, pos=pos, comps=[Comp("Light", {"type": "Point", "color": list(color) + [1],
                                                    "intensity": intensity, "range": rng})])


def apply(house):
    env = find(house.roots, "Environment")
    if env is None:
        return
    world = "mirror" if house.mirror else "real"
    for comp in env.comps:
        if comp.type == "RenderEnvironment":
            comp.fields.update(FILL[world])
    lamp = house.p["lamp"]
    for name, pos, intensity, rng in POOLS:
        env.child(pool(name, pos, lamp, intensity, rng))
    env.add(Comp("PictureBrightness"))
    for light in env.children:
        for comp in light.comps:
            if comp.type == "Light" and comp.fields.get("type") == "Point" and not comp.fields.get("flicker"):
                comp.enabled = False
