"""One world's art, run by Blender (tools/art/build.py runs it for each world):

    blender -b --factory-startup --python tools/art/world.py -- --world real --out content/art

Builds the house's shell in that world's materials, bakes its light map from the world scene's lights,
ray-casts its probe grid, and writes house_<world>.glb, house_<world>_lightmap.png and
<world>_probes.json.
"""
import argparse
import json
import os
import sys
import time

import bpy

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path[:0] = [HERE, os.path.join(ROOT, "tools", "house")]

import numpy as np  # noqa: E402

import bake  # noqa: E402
import kit  # noqa: E402
import layout  # noqa: E402
import lighting  # noqa: E402
import shell  # noqa: E402
import textures  # noqa: E402

SCENES = {"real": "vitrakenvironment", "mirror": "mirrorworld"}
COLD = (0.62, 0.74, 0.92)  # the mirror world's surfaces: the same pictures, drained of warmth
ROOTS = {"real": "HouseReal", "mirror": "HouseMirror"}  # the nodes a scene's Model names
LIGHTMAP_SIZE = 512


def materials(world, tex):
    """The surfaces of one world: the same pictures in both, the mirror world's tinted cold."""
    cold = world == "mirror"
    tint = (lambda c: tuple(a * b for a, b in zip(c, COLD))) if cold else (lambda c: tuple(c))
    lamp = (1.0, 0.78, 0.52) if not cold else (0.62, 0.72, 1.0)
    m = {name: kit.material(f"{name}_{world}", t, tint((1, 1, 1))) for name, t in tex.items()}
    m["ceiling"] = kit.material(f"ceiling_{world}", tex["plaster"], tint((0.97, 0.96, 0.93)))
    m["boards"] = kit.material(f"boards_{world}", tex["floorboards"], tint((0.8, 0.75, 0.7)))
    m["glass"] = kit.material(f"glass_{world}", None, tint((0.02, 0.025, 0.035)), 0.1,
                              emission=(0.004, 0.006, 0.012))
    m["curtain"] = kit.material(f"curtain_{world}", tex["plaster"],
                                (0.55, 0.2, 0.2) if not cold else (0.25, 0.32, 0.45))
    m["frame"] = kit.material(f"frame_{world}", tex["floorboards"], tint((0.7, 0.55, 0.35)))
    m["painting"] = kit.material(f"painting_{world}", tex["wallpaper"], tint((0.5, 0.45, 0.35)))
    m["shade"] = kit.material(f"shade_{world}", tex["plaster"], tint((0.95, 0.85, 0.65)),
                              emission=tuple(0.4 * c for c in lamp))
    return m


def bake_world(world, tex, out, threads):
    """Builds one world's house under its own root and bakes it alone (the other world hidden from the
    render); returns its root object."""
    mats = materials(world, tex)
    structure, dressing = shell.build(world, mats)
    prefix = world.capitalize()
    root = bpy.data.objects.new(ROOTS[world], None)
    group = bpy.data.objects.new(f"{prefix} Dressing", None)
    for empty in (root, group):
        bpy.context.scene.collection.objects.link(empty)
    group.parent = root
    for parts, parent in ((structure, root), (dressing, group)):
        for obj in parts.values():
            obj.name = f"{prefix} {obj.name}"
            obj.data.name = obj.name
            obj.parent = parent
    objects = list(structure.values()) + list(dressing.values())
    bpy.context.view_layer.update()
    others = [o for o in bpy.context.scene.objects if o.type == "MESH" and o not in objects]
    for o in others:
        o.hide_render = True
    bpy.ops.object.select_all(action="DESELECT")
    lights = bake.scene_lights(os.path.join(ROOT, "content", "Scenes", "BaseScene", SCENES[world] + ".json"))
    lamps = bake.add_lights(lights)
    bake.setup_cycles(threads)
    density, where, walls = bake.lightmap_uvs(objects, LIGHTMAP_SIZE)
    t1 = time.time()
    light, covered = bake.bake_lightmap(objects, LIGHTMAP_SIZE)
    t2 = time.time()
    ambient = kit.srgb_decode(np.array(lighting.FILL[world]["ambientColor"][:3]))
    light = bake.smooth(light, covered) + ambient
    if world == "mirror":  # something is wrong with this house: the damp has got in
        light = np.where(walls[..., None], light * textures.damp(where, layout.H), light)
    rgb8, scale = bake.encode_lightmap(light)
    lm_name = f"house_{world}_lightmap.png"
    kit.write_png(os.path.join(out, lm_name), rgb8)
    kit.quantize_png(os.path.join(out, lm_name))

    decoded = kit.srgb_decode(rgb8 / 255.0) * scale
    surfaces = bake.SurfaceLookup(objects, {t.name: t for t in tex.values()}, decoded)
    probes = bake.bake_probes(surfaces, lights, ambient, world == "mirror")
    with open(os.path.join(out, f"{world}_probes.json"), "w") as f:
        json.dump(probes, f, separators=(",", ":"))
        f.write("\n")
    t3 = time.time()
    for obj in objects:
        obj["lightmap"] = f"art/{lm_name}"
        obj["lightmapScale"] = scale
    for lamp in lamps:
        bpy.data.objects.remove(lamp)
    for o in others:
        o.hide_render = False
    tris = sum(len(o.data.loop_triangles) for o in objects)
    for o in objects:  # the shell's face flags are the pipeline's own, not the game's
        o.data.attributes.remove(o.data.attributes["hidden"])
    print(f"art: {world}: {len(objects)} meshes, {tris} triangles, {len(lights)} lights, light map "
          f"{LIGHTMAP_SIZE} px at {density:.1f} texels/m x{scale} baked in {t2 - t1:.1f} s, {len(probes['probes'])} probes in "
          f"{t3 - t2:.1f} s")
    return root


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--threads", type=int, default=4)
    args = ap.parse_args(argv)
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    t0 = time.time()
    kit.reset()
    tex = textures.all_textures()
    for world in ("real", "mirror"):
        bake_world(world, tex, out, args.threads)
    kit.export_glb(os.path.join(out, "house.glb"))
    print(f"art: house.glb written, {time.time() - t0:.1f} s in all")


if __name__ == "__main__":
    main()
