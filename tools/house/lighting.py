"""How the house is lit for a phone screen: readable darkness.

house.py calls apply(house) once the scene is built. The mood stays (pools of lamp light, a cold mirror
world) but nothing that matters sinks into black: the brightness setting is joined to the scene's light
(PictureBrightness next to the RenderEnvironment scales its fill light).
"""
from scenekit import Comp


def find(roots, name):
    for obj in roots:
        if obj is not None and getattr(obj, "name", None) == name:
            return obj
    return None


def apply(house):
    env = find(house.roots, "Environment")
    if env is not None:
        env.add(Comp("PictureBrightness"))
