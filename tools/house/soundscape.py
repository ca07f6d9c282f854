"""The house's ambience: what each world sounds like under the music and the cues.

house.py calls apply(house) once the scene is built. The real world has wind around the house and the
creaks of an old building; the mirror world a colder drone, the wind far off. All play flat and looped, at
volumes that sit under the voices (1.0) and the door, drawer and step cues (0.8-1.0), with the music source
of the first scene at 0.35. The real world's clock ticks from the clock itself (positioned, heard across
the living room), with the recorded tick-tock.
The clips are the build's recordings ("generated/ambience/<name>", see tools/audio/make_audio.py), with
synthesised stand-ins of the same names where a build has none.
"""
from scenekit import Comp, Obj

# (object name, clip name, volume) per world.
BEDS = {
    "real": [("Wind", "wind", 0.3), ("House Creaks", "house_creaks", 0.45)],
    "mirror": [("Mirror Drone", "mirror_drone", 0.45), ("Wind", "wind", 0.12)],
}


def bed(name, clip, volume):
    return Obj(name, comps=[Comp("AudioSource", {
        "clip": "generated/ambience/" + clip, "loop": True, "playOnAwake": True, "volume": volume,
        "spatialBlend": 0, "priority": 200})])


def find(objs, name):
    for obj in objs:
        if obj is None or not hasattr(obj, "children"):
            continue
        if obj.name == name:
            return obj
        found = find(obj.children, name)
        if found:
            return found
    return None


def apply(house):
    group = Obj("Ambience", pos=[-2, 2, 5])
    for name, clip, volume in BEDS["mirror" if house.mirror else "real"]:
        group.child(bed(name, clip, volume))
    house.add(group)
    clock = find(house.roots, "Clock")
    for comp in clock.comps if clock else []:
        if comp.type == "AudioSource":
            comp.fields.update({"clip": "generated/ambience/clock_tick", "volume": 0.8, "maxDistance": 8})
