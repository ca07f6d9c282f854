"""Builds every piece of furniture and every prop, and writes content/art/props/<Name>.glb (textures embedded)
and a preview picture docs/art/props/<Name>.png, then prints each piece's triangles and bytes.

    blender -b --factory-startup --python tools/art/props/export_all.py -- [--only Name,Name] [--no-preview]

Run from anywhere; paths are the repository's. The same Blender writes the same bytes: every piece starts
from an empty scene and its variation comes from a random.Random seeded by its name.
"""
import json
import math
import os
import random
import sys
import tempfile
import zlib

import bpy
from mathutils import Vector

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))

import props  # noqa: E402
from props import finish, kit  # noqa: E402

OUT = os.path.join(ROOT, "content", "art", "props")
PREVIEWS = os.path.join(ROOT, "docs", "art", "props")


def args():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    only = None
    if "--only" in argv:
        only = argv[argv.index("--only") + 1].split(",")
    return only, "--no-preview" not in argv


def empty_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    sc = bpy.context.scene
    sc.unit_settings.system = "METRIC"
    return sc


def export(root, path):
    bpy.ops.object.select_all(action="DESELECT")
    for o in finish.hierarchy(root):
        o.select_set(True)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_selection=True, export_apply=True,
                              export_texcoords=True, export_normals=True, export_tangents=False,
                              export_materials="EXPORT", export_colors=False, export_cameras=False,
                              export_lights=False, export_extras=True, export_yup=True,
                              export_image_format="AUTO", export_animations=False, export_skins=False,
                              export_morph=False)


def bounds(root):
    pts = [o.matrix_world @ Vector(c) for o in finish.meshes(root) for c in o.bound_box]
    lo = Vector((min(p.x for p in pts), min(p.y for p in pts), min(p.z for p in pts)))
    hi = Vector((max(p.x for p in pts), max(p.y for p in pts), max(p.z for p in pts)))
    return lo, hi


def preview(root, path, view):
    """A small Cycles picture from the front and a little to the side, lit by a warm key and a cold fill."""
    sc = bpy.context.scene
    lo, hi = bounds(root)
    centre, radius = (lo + hi) / 2, max((hi - lo).length / 2, 0.05)
    floor = bpy.data.objects.new("Preview Floor", bpy.data.meshes.new("Preview Floor"))
    s = radius * 6
    floor.data.from_pydata([(-s, -s, 0), (s, -s, 0), (s, s, 0), (-s, s, 0)], [], [(0, 1, 2, 3)])
    fm = bpy.data.materials.new("Preview Floor")
    fm.use_nodes = True
    fm.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.05, 0.045, 0.04, 1)
    floor.data.materials.append(fm)
    floor.location.z = lo.z if view.get("floor", True) else lo.z - 10
    sc.collection.objects.link(floor)
    d = Vector(view.get("from", (0.55, -1.0, 0.45))).normalized()
    cam = bpy.data.objects.new("Preview Camera", bpy.data.cameras.new("Preview Camera"))
    cam.data.lens = 50
    fov = 2 * math.atan(18 / 50 * 0.75)  # the vertical field of a 36 mm sensor's 4:3 picture
    dist = radius / math.sin(fov / 2) * 1.05
    cam.location = centre + d * dist
    cam.rotation_euler = (-d).to_track_quat("-Z", "Y").to_euler()
    cam.data.clip_end = dist * 10
    sc.collection.objects.link(cam)
    sc.camera = cam
    for name, at, energy, color, size in (("Key", (-0.8, -1.0, 1.2), 60, (1.0, 0.85, 0.7), 1.0),
                                          ("Fill", (1.2, -0.4, 0.5), 20, (0.6, 0.7, 1.0), 2.0),
                                          ("Rim", (0.3, 1.2, 1.0), 30, (1.0, 1.0, 1.0), 1.0)):
        light = bpy.data.objects.new("Preview " + name, bpy.data.lights.new("Preview " + name, "AREA"))
        light.data.energy = energy * radius * radius * 4
        light.data.color = color
        light.data.size = size * radius
        p = Vector(at).normalized() * radius * 3
        light.location = centre + p
        light.rotation_euler = (-p).to_track_quat("-Z", "Y").to_euler()
        sc.collection.objects.link(light)
    world = bpy.data.worlds.new("Preview World")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.012, 0.012, 0.015, 1)
    sc.world = world
    kit.plain_render_settings(sc)
    sc.cycles.samples = 16
    sc.view_settings.view_transform = "Filmic"
    sc.render.resolution_x, sc.render.resolution_y = 320, 240
    sc.render.resolution_percentage = 100
    sc.render.film_transparent = False
    sc.render.image_settings.color_mode = "RGB"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    sc.render.filepath = path
    bpy.ops.render.render(write_still=True)
    finish.quantize_png(path)


def build(name, make, with_preview):
    empty_scene()
    rng = random.Random(zlib.crc32(name.encode()))
    root = make(rng)
    root.name = name
    px = props.TEXTURE_SIZE.get(name, 256)
    tmp = tempfile.mkdtemp(prefix="vitrak-props-")
    quality = "70-95" if name in props.TRUE_COLOURS else "40-75"
    finish.finish(root, name, px, os.path.join(tmp, name + ".png"), quality)
    tris = finish.triangles(root)
    path = os.path.join(OUT, name + ".glb")
    export(root, path)
    if with_preview:
        preview(root, os.path.join(PREVIEWS, name + ".png"), props.PREVIEW_VIEW.get(name, {}))
    return {"name": name, "triangles": tris, "bytes": os.path.getsize(path), "texture": px,
            "nodes": [o.name for o in finish.hierarchy(root)]}


def main():
    only, with_preview = args()
    rows = []
    for name, make in props.PROPS.items():
        if only and name not in only:
            continue
        rows.append(build(name, make, with_preview))
    for r in rows:
        print(f"piece {r['name']:<22} {r['triangles']:>6} triangles {r['bytes']:>8} bytes  {r['texture']} px")
    print("pieces", json.dumps(rows))


main()
