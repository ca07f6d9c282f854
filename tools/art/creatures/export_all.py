"""Builds every creature, skins it to its skeleton and keys its clips, and writes
content/art/creatures/<Name>.glb (the atlas embedded, a skin, one animation per clip) and previews of a few
frames of each clip in docs/art/creatures/, then prints each creature's figures.

    blender -b --factory-startup --python tools/art/creatures/export_all.py -- [--only Name,Name] [--no-preview]

The same Blender writes the same bytes: every creature starts from an empty scene, its variation comes from
a random.Random seeded by its name, and its keys are computed, not recorded.
"""
import json
import math
import os
import random
import subprocess
import sys
import tempfile
import zlib

import bpy
from mathutils import Matrix, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))

import creatures  # noqa: E402
from creatures import rig  # noqa: E402
from props import finish, kit  # noqa: E402

OUT = os.path.join(ROOT, "content", "art", "creatures")
PREVIEWS = os.path.join(ROOT, "docs", "art", "creatures")
TEXTURE = 256


def args():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    only = argv[argv.index("--only") + 1].split(",") if "--only" in argv else None
    return only, "--no-preview" not in argv


def empty_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    sc = bpy.context.scene
    sc.unit_settings.system = "METRIC"
    sc.render.fps = rig.FPS
    return sc


def make_mesh(root, name):
    """The props' finish up to one mesh: modifiers applied, unwrapped, the atlas baked, joined. The light map
    UVs go: a creature moves, so the house's light maps do not light it."""
    tmp = tempfile.mkdtemp(prefix="vitrak-creatures-")
    finish.apply_modifiers(root)
    finish.unwrap(root)
    baked = finish.bake_atlas(root, name, TEXTURE)
    finish.pin_normals(root)
    finish.join_static(root)
    atlas = finish.save_png(baked, os.path.join(tmp, name + ".png"), "40-75")
    atlas.name = name
    finish.final_materials(root, name, atlas)
    body = finish.meshes(root)[0]
    # Joined, the mesh took the frame of its first part; a skinned mesh's vertices must be in the figure's.
    body.data.transform(body.matrix_basis)
    body.matrix_basis = Matrix.Identity(4)
    body.data.uv_layers.remove(body.data.uv_layers[finish.LIGHTMAP_UV])
    return body


def export(root, path):
    bpy.ops.object.select_all(action="DESELECT")
    for o in finish.hierarchy(root):
        o.select_set(True)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_selection=True, export_apply=False,
                              export_texcoords=True, export_normals=True, export_tangents=False,
                              export_materials="EXPORT", export_colors=False, export_cameras=False,
                              export_lights=False, export_extras=False, export_yup=True,
                              export_image_format="AUTO", export_animations=True, export_skins=True,
                              export_all_influences=False, export_def_bones=False, export_morph=False,
                              export_nla_strips=True, export_frame_range=False, export_force_sampling=True,
                              export_optimize_animation_size=True, export_current_frame=False)


def preview(name, arm, body, clips, path):
    """A strip of frames from each clip, seen from the front and to one side, lit by one warm torch
    from beside the camera and a cold rim from behind: what the player sees of it in the dark."""
    sc = bpy.context.scene
    h = max(v.co.z for v in body.data.vertices)  # standing at rest
    floor = bpy.data.objects.new("Preview Floor", bpy.data.meshes.new("Preview Floor"))
    floor.data.from_pydata([(-8, -8, 0), (8, -8, 0), (8, 8, 0), (-8, 8, 0)], [], [(0, 1, 2, 3)])
    fm = bpy.data.materials.new("Preview Floor")
    fm.use_nodes = True
    fm.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.04, 0.035, 0.03, 1)
    floor.data.materials.append(fm)
    sc.collection.objects.link(floor)
    cam = bpy.data.objects.new("Preview Camera", bpy.data.cameras.new("Preview Camera"))
    cam.data.lens = 35
    at = Vector((0, 0, h * 0.5))
    cam.location = Vector((h * 0.95, -h * 1.45, h * 0.62))
    cam.rotation_euler = (at - cam.location).to_track_quat("-Z", "Y").to_euler()
    sc.collection.objects.link(cam)
    sc.camera = cam
    torch = bpy.data.objects.new("Preview Torch", bpy.data.lights.new("Preview Torch", "SPOT"))
    torch.data.energy = 160 * h
    torch.data.color = (1.0, 0.82, 0.6)
    torch.data.spot_size = math.radians(50)
    torch.data.shadow_soft_size = 0.05
    torch.location = cam.location + Vector((-0.3, 0.1, -0.25))
    torch.rotation_euler = (at - torch.location).to_track_quat("-Z", "Y").to_euler()
    rim = bpy.data.objects.new("Preview Rim", bpy.data.lights.new("Preview Rim", "AREA"))
    rim.data.energy = 40 * h
    rim.data.color = (0.55, 0.65, 1.0)
    rim.location = Vector((-0.8, 1.6, h * 1.1))
    rim.rotation_euler = (at - rim.location).to_track_quat("-Z", "Y").to_euler()
    for o in (torch, rim):
        sc.collection.objects.link(o)
    world = bpy.data.worlds.new("Preview World")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.004, 0.004, 0.006, 1)
    sc.world = world
    kit.plain_render_settings(sc)
    sc.cycles.samples = 16
    sc.render.threads_mode = "FIXED"
    sc.render.threads = 4
    sc.view_settings.view_transform = "Filmic"
    sc.render.resolution_x, sc.render.resolution_y = 240, 320
    sc.render.resolution_percentage = 100
    sc.render.image_settings.color_mode = "RGB"
    tmp = tempfile.mkdtemp(prefix="vitrak-creature-frames-")
    os.makedirs(PREVIEWS, exist_ok=True)
    for clip_name, action, frames in clips:
        picks = sorted({0, frames // 3, (2 * frames) // 3, frames})
        shots = []
        for f in picks:
            rig.pose_frame(arm, action, f)
            sc.render.filepath = os.path.join(tmp, f"{clip_name}_{f:03d}.png")
            bpy.ops.render.render(write_still=True)
            shots.append(sc.render.filepath)
        out = os.path.join(PREVIEWS, f"{name}_{clip_name}.png")
        inputs = [a for s in shots for a in ("-i", s)]
        subprocess.run(["ffmpeg", "-v", "error", "-y", *inputs, "-filter_complex",
                        f"hstack=inputs={len(shots)}", "-frames:v", "1", out], check=True)
        finish.quantize_png(out, "40-90")
        if clip_name == "lunge":
            animate(sc, arm, action, frames, tmp, os.path.join(PREVIEWS, f"{name}_{clip_name}.gif"))


def animate(sc, arm, action, frames, tmp, out):
    """Every frame of a clip, smaller, as a looping GIF (a still at the end to see where it lands)."""
    sc.render.resolution_percentage = 75
    for f in range(frames + 1):
        rig.pose_frame(arm, action, f)
        sc.render.filepath = os.path.join(tmp, f"anim_{f:03d}.png")
        bpy.ops.render.render(write_still=True)
    sc.render.resolution_percentage = 100
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-framerate", str(rig.FPS), "-i",
                    os.path.join(tmp, "anim_%03d.png"), "-vf",
                    "tpad=stop_mode=clone:stop_duration=0.8,split[a][b];[a]palettegen=max_colors=48[p];"
                    "[b][p]paletteuse=dither=bayer", "-loop", "0", out], check=True)


def build(name, make, bones, clips, with_preview):
    empty_scene()
    rng = random.Random(zlib.crc32(name.encode()))
    root = make(rng)
    root.name = name
    body = make_mesh(root, name)
    body.name = body.data.name = name + " Body"
    arm = rig.armature(name + " Skeleton", bones, root)
    orphans = rig.skin(body, arm)
    made = []
    for clip_name, seconds, clip_maker in clips:
        action, frames = rig.clip(arm, clip_name, seconds, clip_maker(random.Random(zlib.crc32(
            (name + "/" + clip_name).encode())), seconds))
        made.append((clip_name, action, frames))
    arm.animation_data.action = None
    bpy.context.scene.frame_set(0)
    tris = finish.triangles(root)
    path = os.path.join(OUT, name + ".glb")
    export(root, path)
    if with_preview:
        preview(name, arm, body, made, path)
    return {"name": name, "triangles": tris, "joints": len(arm.data.bones), "bytes": os.path.getsize(path),
            "brotli": len(subprocess.run(["brotli", "-c", "-q", "11", path], capture_output=True,
                                         check=True).stdout),
            "unweighted": orphans, "clips": {c: f / rig.FPS for c, _, f in made}}


def main():
    only, with_preview = args()
    rows = []
    for name, (make, bones, clips) in creatures.CREATURES.items():
        if not only or name in only:
            rows.append(build(name, make, bones, clips, with_preview))
    for r in rows:
        print(f"art: creature {r['name']:<8} {r['triangles']:>6} triangles {r['joints']:>3} joints "
              f"{r['bytes']:>8} bytes {r['brotli']:>8} brotli  {r['unweighted']} vertices weighted by distance  "
              + " ".join(f"{c} {s:.2f}s" for c, s in r["clips"].items()))
    print("creatures", json.dumps(rows))


main()
