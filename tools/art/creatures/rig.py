"""Skeletons, limb meshes grown along their bones, automatic skinning and clips keyed from code.

A skeleton is a list of bones (name, parent, head, tail) in the figure's frame (Blender axes, metres; the
front looks -Y). Every bone's roll turns its local Z towards the front, so the same pose numbers bend every
limb the same way. A pose names, per bone, a rotation about the armature's own axes (degrees, X then Y then Z,
applied in the bone's rest frame): +X tips a bone that points up forwards and one that hangs down backwards,
+Z turns a bone's tip counter-clockwise seen from above. The root bone may also carry a move ("Root@", metres).
"""
import math

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector

from props import kit

FPS = 30


def tube(name, points, radii, material, parent, rng, steps=8, jitter=0.0):
    """A closed tube through `points` (a polyline), `radii` across it at each point, its ends capped with a
    pole. `jitter` (a fraction of the radius) roughens every ring, so a limb looks grown, not turned."""
    bm = bmesh.new()
    rings = []
    pts = [Vector(p) for p in points]
    for i, (p, r) in enumerate(zip(pts, radii)):
        d = (pts[min(i + 1, len(pts) - 1)] - pts[max(i - 1, 0)]).normalized()
        side = d.cross(Vector((0, -1, 0)) if abs(d.y) < 0.9 else Vector((0, 0, 1))).normalized()
        up = side.cross(d).normalized()
        ring = []
        for k in range(steps):
            a = 2 * math.pi * k / steps
            rr = r * (1 + jitter * (rng.random() * 2 - 1))
            ring.append(bm.verts.new(p + (side * math.cos(a) + up * math.sin(a)) * rr))
        rings.append(ring)
    for a, b in zip(rings, rings[1:]):
        for k in range(steps):
            bm.faces.new((a[k], a[(k + 1) % steps], b[(k + 1) % steps], b[k]))
    for ring, end, sign in ((rings[0], pts[0], -1), (rings[-1], pts[-1], 1)):
        d = (pts[-1] - pts[-2]) if sign > 0 else (pts[0] - pts[1])
        pole = bm.verts.new(end + d.normalized() * radii[0 if sign < 0 else -1] * 0.5)
        for k in range(steps):
            v = (ring[k], ring[(k + 1) % steps], pole) if sign < 0 else (ring[(k + 1) % steps], ring[k], pole)
            bm.faces.new(v)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = kit.mesh_obj(name, bm, material, parent, smooth=True)
    return obj


def blob(name, centre, radii, material, parent, rng, segments=12, rings=8, jitter=0.0, shape=None):
    """An ellipsoid of these radii, each vertex moved by shape(Vector) -> Vector (in the unit sphere's
    space) and roughened by `jitter`."""
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=1.0)
    obj = kit.mesh_obj(name, bm, material, parent, loc=centre, smooth=True)
    for v in sorted(obj.data.vertices, key=lambda v: v.index):
        c = v.co.copy()
        if shape is not None:
            c = shape(c)
        c *= 1 + jitter * (rng.random() * 2 - 1)
        v.co = Vector((c.x * radii[0], c.y * radii[1], c.z * radii[2]))
    obj.data.update()
    return obj


def armature(name, bones, parent):
    data = bpy.data.armatures.new(name)
    arm = kit.link(bpy.data.objects.new(name, data), parent)
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="EDIT")
    made = {}
    for bname, bparent, head, tail in bones:
        eb = data.edit_bones.new(bname)
        eb.head, eb.tail = Vector(head), Vector(tail)
        d = (eb.tail - eb.head).normalized()
        eb.align_roll(Vector((0, 0, 1)) if abs(d.y) > 0.8 else Vector((0, -1, 0)))
        if bparent is not None:
            eb.parent = made[bparent]
            eb.use_connect = False
        made[bname] = eb
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in arm.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return arm


def skin(mesh, arm):
    """Parents the mesh to the armature with automatic (heat) weights; a vertex the heat left without a
    bone goes wholly to the bone nearest it, so nothing stays behind when the figure moves."""
    bpy.ops.object.select_all(action="DESELECT")
    mesh.select_set(True)
    arm.select_set(True)
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.parent_set(type="ARMATURE_AUTO")
    to_arm = arm.matrix_world.inverted() @ mesh.matrix_world
    segs = [(b.name, b.head_local, b.tail_local) for b in arm.data.bones]
    orphans = 0
    for v in mesh.data.vertices:
        if sum(g.weight for g in v.groups) > 1e-4:
            continue
        p = to_arm @ v.co
        best = min(segs, key=lambda s: (_segment_distance(p, s[1], s[2]), s[0]))[0]
        group = mesh.vertex_groups.get(best) or mesh.vertex_groups.new(name=best)
        group.add([v.index], 1.0, "REPLACE")
        orphans += 1
    return orphans


def _segment_distance(p, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (p - a).dot(ab) / max(ab.dot(ab), 1e-12)))
    return (a + ab * t - p).length


def _bone_rotation(bone, angles):
    m = bone.matrix_local.to_3x3()
    r = Euler([math.radians(a) for a in angles], "XYZ").to_matrix()
    return (m.inverted() @ r @ m).to_quaternion()


def blend(a, b, t):
    """Pose a and pose b mixed, t from 0 (a) to 1 (b)."""
    out = {}
    for k in set(a) | set(b):
        va, vb = a.get(k, (0, 0, 0)), b.get(k, (0, 0, 0))
        out[k] = tuple(x + (y - x) * t for x, y in zip(va, vb))
    return out


def add(*poses):
    out = {}
    for p in poses:
        for k, v in p.items():
            out[k] = tuple(x + y for x, y in zip(out.get(k, (0, 0, 0)), v))
    return out


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def clip(arm, name, seconds, pose_at):
    """An action `name` of seconds * FPS + 1 frames (from frame 0), keyed on every frame from
    pose_at(t in seconds) -> pose, and laid on an NLA track of its own (the glTF exporter writes each
    track as an animation of that name)."""
    frames = round(seconds * FPS)
    action = bpy.data.actions.new(name)
    action.id_root = "OBJECT"
    keys = {}
    bones = {b.name: b for b in arm.data.bones}
    for f in range(frames + 1):
        pose = pose_at(f / FPS)
        for bname in sorted(bones):
            q = _bone_rotation(bones[bname], pose.get(bname, (0, 0, 0)))
            prev = keys.get(bname)
            if prev and prev[-1][1].dot(q) < 0:
                q.negate()  # the shorter way from the last key
            keys.setdefault(bname, []).append((f, q))
        move = pose.get("Root@")
        if move is not None:
            loc = bones["Root"].matrix_local.to_3x3().inverted() @ Vector(move)
            keys.setdefault("Root@", []).append((f, loc))
    for bname, seq in sorted(keys.items()):
        if bname != "Root@" and all(abs(q.angle) < 1e-5 for _, q in seq):
            continue  # a bone this clip leaves still
        path = 'pose.bones["Root"].location' if bname == "Root@" else f'pose.bones["{bname}"].rotation_quaternion'
        group = "Root" if bname == "Root@" else bname
        for i in range(len(seq[0][1])):
            fc = action.fcurves.new(path, index=i, action_group=group)
            fc.keyframe_points.add(len(seq))
            fc.keyframe_points.foreach_set("co", [c for f, v in seq for c in (float(f), v[i])])
            fc.keyframe_points.foreach_set("interpolation", [1] * len(seq))  # linear
            fc.update()
    if arm.animation_data is None:
        arm.animation_data_create()
    track = arm.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, action)
    return action, frames


def pose_frame(arm, action, frame):
    """Shows the armature as `action` has it at `frame` (for the previews)."""
    if arm.animation_data is None:
        arm.animation_data_create()
    for track in arm.animation_data.nla_tracks:
        track.mute = True
    arm.animation_data.action = action
    bpy.context.scene.frame_set(frame)
