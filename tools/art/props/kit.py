"""Building blocks for the furniture and props: meshes with modifiers, procedural materials, decals.

Blender axes: X = the engine's X, Y = the engine's forward Z, Z = up; metres. A piece is built at the
origin, standing on the floor (z = 0) with its front facing -Y unless its module says otherwise.

Every material's colour ends in a node named "Albedo"; finish.py bakes that colour into the piece's atlas
and keeps the material's "rough", "metal" and "emit" custom properties for the exported material.
"""
import math
import os
import tempfile

import bmesh
import bpy
from mathutils import Matrix, Vector

# --- objects and meshes


def keep(obj):
    """Marks a mesh to stay its own node when the piece's still parts are joined (finish.join_static)."""
    obj["keep"] = True
    return obj


def link(obj, parent=None, loc=(0, 0, 0), rot=(0, 0, 0)):
    bpy.context.scene.collection.objects.link(obj)
    obj.location = loc
    obj.rotation_euler = [math.radians(a) for a in rot]
    if parent is not None:
        obj.parent = parent
    return obj


def empty(name, parent=None, loc=(0, 0, 0), rot=(0, 0, 0)):
    """A named node without a mesh: the piece's root, or the pivot of a part that moves."""
    return link(bpy.data.objects.new(name, None), parent, loc, rot)


def mesh_obj(name, bm, material, parent=None, loc=(0, 0, 0), rot=(0, 0, 0), smooth=False):
    me = canonical_mesh(name, bm)
    bm.free()
    for p in me.polygons:
        p.use_smooth = smooth
    me.update()
    obj = link(bpy.data.objects.new(name, me), parent, loc, rot)
    if material is not None:
        obj.data.materials.append(material)
    return obj


def canonical_mesh(name, bm):
    """A mesh of the bmesh's vertices, loose edges and faces in an order of their own (vertices by position,
    faces by their vertices): some bmesh operators order faces by where they happen to lie in memory, which
    would change the exported bytes from run to run."""
    bm.verts.index_update()
    bm.verts.ensure_lookup_table()
    order = sorted(range(len(bm.verts)), key=lambda i: (tuple(round(c, 6) for c in bm.verts[i].co), i))
    new_index = {old: new for new, old in enumerate(order)}
    verts = [tuple(bm.verts[i].co) for i in order]
    faces = []
    for f in bm.faces:
        idx = [new_index[v.index] for v in f.verts]
        k = idx.index(min(idx))
        faces.append(idx[k:] + idx[:k])  # the same winding, from its lowest vertex
    faces.sort()
    edges = sorted(tuple(sorted(new_index[v.index] for v in e.verts)) for e in bm.edges if not e.link_faces)
    me = bpy.data.meshes.new(name)
    me.from_pydata(verts, edges, faces)
    return me


def _bm_box(size, centre=(0, 0, 0)):
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.transform(bm, matrix=Matrix.Diagonal((*size, 1)), verts=bm.verts)
    bmesh.ops.translate(bm, vec=Vector(centre), verts=bm.verts)
    return bm


def box(name, size, centre, material, parent=None, bevel=0.006, segments=1, rot=(0, 0, 0)):
    """A box of this size whose centre sits at `centre` in the parent's space, its edges bevelled."""
    obj = mesh_obj(name, _bm_box(size), material, parent, centre, rot)
    if bevel > 0:
        add_bevel(obj, bevel, segments)
    return obj


def add_bevel(obj, width, segments=1, angle=40):
    m = obj.modifiers.new("Bevel", "BEVEL")
    m.width = width
    m.segments = segments
    m.limit_method = "ANGLE"
    m.angle_limit = math.radians(angle)
    # Smooth across the bevel with the flat faces' normals kept (hardened): the bevel catches the light,
    # and a corner's vertices are shared instead of repeated for every face that meets there.
    m.harden_normals = True
    obj.data.use_auto_smooth = True
    obj.data.auto_smooth_angle = math.pi
    for p in obj.data.polygons:
        p.use_smooth = True
    return m


def cylinder(name, radius, height, centre, material, parent=None, verts=16, rot=(0, 0, 0), radius2=None,
             bevel=0.0, smooth=True):
    """A cylinder (or a cone frustum with radius2) along its local Z, centred at `centre`."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=verts, radius1=radius,
                          radius2=radius if radius2 is None else radius2, depth=height)
    obj = mesh_obj(name, bm, material, parent, centre, rot, smooth=smooth)
    if smooth:
        auto_smooth(obj)
    if bevel > 0:
        add_bevel(obj, bevel, 1)
    return obj


def sphere(name, radius, centre, material, parent=None, segments=12, rings=8, scale=(1, 1, 1), rot=(0, 0, 0)):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=radius)
    bmesh.ops.transform(bm, matrix=Matrix.Diagonal((*scale, 1)), verts=bm.verts)
    return mesh_obj(name, bm, material, parent, centre, rot, smooth=True)


def lathe(name, profile, material, parent=None, steps=16, loc=(0, 0, 0), rot=(0, 0, 0), smooth=True):
    """Turns a profile of (radius, z) points about the local Z axis with a screw modifier. A profile that
    starts or ends on the axis (radius 0) closes there."""
    bm = bmesh.new()
    vs = [bm.verts.new((r, 0, z)) for r, z in profile]
    for a, b in zip(vs, vs[1:]):
        bm.edges.new((a, b))
    obj = mesh_obj(name, bm, material, parent, loc, rot)
    m = obj.modifiers.new("Lathe", "SCREW")
    m.axis = "Z"
    m.angle = 2 * math.pi
    m.steps = steps
    m.render_steps = steps
    m.use_merge_vertices = True
    m.merge_threshold = 1e-4
    m.use_smooth_shade = smooth
    m.use_normal_calculate = True
    if smooth:
        auto_smooth(obj)
    return obj


def extrude_outline(name, outline, depth, material, parent=None, loc=(0, 0, 0), rot=(0, 0, 0), bevel=0.0):
    """A flat shape: a closed outline of (x, z) points in the XZ plane, thickened along -Y by `depth`
    (its front at y = -depth, its back at y = 0)."""
    bm = bmesh.new()
    vs = [bm.verts.new((x, 0, z)) for x, z in outline]
    face = bm.faces.new(vs)
    bmesh.ops.recalc_face_normals(bm, faces=[face])
    ext = bmesh.ops.extrude_face_region(bm, geom=[face])
    moved = [g for g in ext["geom"] if isinstance(g, bmesh.types.BMVert)]
    bmesh.ops.translate(bm, vec=(0, -depth, 0), verts=moved)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = mesh_obj(name, bm, material, parent, loc, rot)
    if bevel > 0:
        add_bevel(obj, bevel, 1)
    return obj


def torus(name, major, minor, material, parent=None, loc=(0, 0, 0), rot=(0, 0, 0), arc=360.0, segments=24,
          sides=6):
    """A ring (or an arc of one, from the +X axis counter-clockwise about Z) of a round section."""
    bm = bmesh.new()
    closed = arc >= 360.0
    steps = segments if closed else segments + 1
    loops = []
    for i in range(steps):
        a = math.radians(arc * i / segments)
        centre = Vector((math.cos(a) * major, math.sin(a) * major, 0))
        out = Vector((math.cos(a), math.sin(a), 0))
        loops.append([bm.verts.new(centre + out * math.cos(2 * math.pi * j / sides) * minor +
                                   Vector((0, 0, 1)) * math.sin(2 * math.pi * j / sides) * minor)
                      for j in range(sides)])
    for i in range(steps if closed else steps - 1):
        a, b = loops[i], loops[(i + 1) % steps]
        for j in range(sides):
            k = (j + 1) % sides
            bm.faces.new((a[j], b[j], b[k], a[k]))
    if not closed:
        for cap in (loops[0], loops[-1]):
            bm.faces.new(cap)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = mesh_obj(name, bm, material, parent, loc, rot, smooth=True)
    return obj


def frame_sweep(name, inner_w, inner_h, profile, material, parent=None, loc=(0, 0, 0), rot=(0, 0, 0)):
    """A picture frame's moulding: a profile of (outward offset from the opening's edge, depth towards -Y)
    swept around a w x h opening in the XZ plane. The profile runs from the inner edge to the outer one."""
    bm = bmesh.new()
    loops = []
    for d, h in profile:
        hw, hh = inner_w / 2 + d, inner_h / 2 + d
        loops.append([bm.verts.new((x, -h, z)) for x, z in ((-hw, -hh), (hw, -hh), (hw, hh), (-hw, hh))])
    for a, b in zip(loops, loops[1:]):
        for j in range(4):
            k = (j + 1) % 4
            bm.faces.new((a[j], b[j], b[k], a[k]))  # counter-clockwise seen from the front
    return mesh_obj(name, bm, material, parent, loc, rot)


def auto_smooth(obj, angle=45):
    obj.data.use_auto_smooth = True
    obj.data.auto_smooth_angle = math.radians(angle)
    for p in obj.data.polygons:
        p.use_smooth = True


def array(obj, count, offset):
    m = obj.modifiers.new("Array", "ARRAY")
    m.count = count
    m.use_relative_offset = False
    m.use_constant_offset = True
    m.constant_offset_displace = offset
    return m


def subdivide(obj, levels=1):
    m = obj.modifiers.new("Subdivision", "SUBSURF")
    m.levels = levels
    m.render_levels = levels
    return m


def solidify(obj, thickness, offset=-1):
    m = obj.modifiers.new("Solidify", "SOLIDIFY")
    m.thickness = thickness
    m.offset = offset
    return m


def grid(name, size_x, size_z, cuts_x, cuts_z, material, parent=None, loc=(0, 0, 0), rot=(0, 0, 0)):
    """A sheet in the XZ plane (facing -Y), subdivided for draping."""
    bm = bmesh.new()
    bmesh.ops.create_grid(bm, x_segments=cuts_x, y_segments=cuts_z, size=0.5)
    bmesh.ops.transform(bm, matrix=Matrix.Rotation(math.radians(90), 4, "X") @ Matrix.Diagonal((size_x, size_z, 1, 1)),
                        verts=bm.verts)
    return mesh_obj(name, bm, material, parent, loc, rot, smooth=True)


def bake_modifiers(obj):
    """Applies an object's modifiers to its mesh, so that what follows shapes the finished surface."""
    dg = bpy.context.evaluated_depsgraph_get()
    me = bpy.data.meshes.new_from_object(obj.evaluated_get(dg))
    old = obj.data
    obj.modifiers.clear()
    obj.data = me
    me.name = old.name
    bpy.data.meshes.remove(old)
    return obj


def deform(obj, fn):
    """Moves every vertex of a mesh without modifiers by fn(Vector) -> Vector (its local space)."""
    for v in obj.data.vertices:
        v.co = fn(v.co.copy())
    obj.data.update()


# --- materials

def material(name, color, dark=None, pattern="noise", scale=8.0, rough=0.7, metal=0.0, emit=None, grime=0.5,
             dust=0.25, decal=None, detail=2.0, contrast=1.0):
    """A procedural material. `pattern` mixes `color` and `dark`: "noise" (blotches), "wood" (grain along
    local X), "woodz" (grain along Z), "fabric" (weave and wear), "rust" (metal with rust spots), "stain"
    (paper with foxing). grime darkens crevices (ambient occlusion), dust lightens what faces up.
    decal = (image, centre, size, plane) lays an image over the colour in the object's own space."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    mat["rough"], mat["metal"] = rough, metal
    if emit is not None:
        mat["emit"] = list(emit)
    nt = mat.node_tree
    nodes, links = nt.nodes, nt.links
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = metal
    coord = nodes.new("ShaderNodeTexCoord")
    base = _rgb(nodes, color)
    col = base
    if dark is not None:
        fac = _pattern(nodes, links, coord, pattern, scale, detail, contrast)
        mix = nodes.new("ShaderNodeMixRGB")
        links.new(fac, mix.inputs["Fac"])
        links.new(_rgb(nodes, dark), mix.inputs["Color1"])
        links.new(base, mix.inputs["Color2"])
        col = mix.outputs["Color"]
    if decal is not None:
        col = _decal(nodes, links, coord, col, *decal)
    if grime > 0:
        ao = nodes.new("ShaderNodeAmbientOcclusion")
        ao.samples = 8
        ao.inputs["Distance"].default_value = 0.06
        ramp = nodes.new("ShaderNodeMapRange")
        links.new(ao.outputs["AO"], ramp.inputs["Value"])
        ramp.inputs["To Min"].default_value = 1.0 - grime
        mul = nodes.new("ShaderNodeMixRGB")
        mul.blend_type = "MULTIPLY"
        mul.inputs["Fac"].default_value = 1.0
        links.new(col, mul.inputs["Color1"])
        links.new(ramp.outputs["Result"], mul.inputs["Color2"])
        col = mul.outputs["Color"]
    if dust > 0:
        geo = nodes.new("ShaderNodeNewGeometry")
        sep = nodes.new("ShaderNodeSeparateXYZ")
        links.new(geo.outputs["Normal"], sep.inputs["Vector"])
        noise = nodes.new("ShaderNodeTexNoise")
        noise.inputs["Scale"].default_value = 30.0
        links.new(coord.outputs["Object"], noise.inputs["Vector"])
        lumps = _ramp(nodes, links, noise.outputs["Fac"], 0.35, 0.75)
        up = _math(nodes, links, "MULTIPLY", sep.outputs["Z"], lumps)
        up = _math(nodes, links, "MULTIPLY", up, dust)
        up = _math(nodes, links, "MAXIMUM", up, 0.0)
        mix = nodes.new("ShaderNodeMixRGB")
        links.new(up, mix.inputs["Fac"])
        links.new(col, mix.inputs["Color1"])
        mix.inputs["Color2"].default_value = (0.3, 0.28, 0.25, 1)  # grey-brown house dust, linear
        col = mix.outputs["Color"]
    albedo = nodes.new("NodeReroute")
    albedo.name = "Albedo"
    links.new(col, albedo.inputs[0])
    links.new(albedo.outputs[0], bsdf.inputs["Base Color"])
    return mat


def srgb(hexcode):
    """A #RRGGBB colour as linear RGBA (Blender's colour sockets are linear)."""
    h = hexcode.lstrip("#")
    c = [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)]
    return tuple(x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4 for x in c) + (1.0,)


def _rgb(nodes, color):
    n = nodes.new("ShaderNodeRGB")
    n.outputs[0].default_value = srgb(color) if isinstance(color, str) else tuple(color) + (1.0,)[:4 - len(color)]
    return n.outputs[0]


def _math(nodes, links, op, a, b):
    n = nodes.new("ShaderNodeMath")
    n.operation = op
    for sock, v in zip(n.inputs, (a, b)):
        if isinstance(v, (int, float)):
            sock.default_value = v
        else:
            links.new(v, sock)
    return n.outputs[0]


def _ramp(nodes, links, fac, lo, hi):
    n = nodes.new("ShaderNodeMapRange")
    links.new(fac, n.inputs["Value"])
    n.inputs["From Min"].default_value = lo
    n.inputs["From Max"].default_value = hi
    return n.outputs["Result"]


def _pattern(nodes, links, coord, pattern, scale, detail, contrast):
    obj = coord.outputs["Object"]
    if pattern in ("wood", "woodz"):
        # Grain: noise stretched along the grain, over a few slow growth rings.
        mapping = nodes.new("ShaderNodeMapping")
        mapping.inputs["Scale"].default_value = (1, 25, 25) if pattern == "wood" else (25, 25, 1)
        links.new(obj, mapping.inputs["Vector"])
        grain = nodes.new("ShaderNodeTexNoise")
        grain.inputs["Scale"].default_value = scale * 0.4
        grain.inputs["Detail"].default_value = 6.0
        grain.inputs["Roughness"].default_value = 0.6
        links.new(mapping.outputs["Vector"], grain.inputs["Vector"])
        rings = nodes.new("ShaderNodeTexWave")
        rings.wave_type = "RINGS"
        rings.inputs["Scale"].default_value = scale * 0.15
        rings.inputs["Distortion"].default_value = 2.0
        links.new(mapping.outputs["Vector"], rings.inputs["Vector"])
        g = _ramp(nodes, links, grain.outputs["Fac"], 0.3, 0.7 / contrast)
        r = _math(nodes, links, "MULTIPLY", rings.outputs["Fac"], 0.3)
        return _math(nodes, links, "ADD", _math(nodes, links, "MULTIPLY", g, 0.7), r)
    if pattern == "fabric":
        weave = nodes.new("ShaderNodeTexWave")
        weave.inputs["Scale"].default_value = scale * 6
        weave.inputs["Distortion"].default_value = 0.5
        links.new(obj, weave.inputs["Vector"])
        wear = nodes.new("ShaderNodeTexNoise")
        wear.inputs["Scale"].default_value = scale
        wear.inputs["Detail"].default_value = detail
        links.new(obj, wear.inputs["Vector"])
        a = _math(nodes, links, "MULTIPLY", weave.outputs["Fac"], 0.35)
        b = _ramp(nodes, links, wear.outputs["Fac"], 0.3, 0.7)
        return _math(nodes, links, "ADD", a, _math(nodes, links, "MULTIPLY", b, 0.65))
    noise = nodes.new("ShaderNodeTexNoise")
    noise.inputs["Scale"].default_value = scale
    noise.inputs["Detail"].default_value = detail
    links.new(obj, noise.inputs["Vector"])
    if pattern == "rust":
        return _ramp(nodes, links, noise.outputs["Fac"], 0.62 * contrast, 0.45)
    if pattern == "stain":
        return _ramp(nodes, links, noise.outputs["Fac"], 0.66, 0.58)
    return _ramp(nodes, links, noise.outputs["Fac"], 0.3, 0.7 / contrast)


def _decal(nodes, links, coord, col, image, centre, size, plane="XZ", front_only=False):
    """Lays `image` (RGBA) over `col`: its square of `size` metres centred at `centre` in the object's
    space, on a plane named by the object axes along the image's right and up: "XZ" (seen from -Y),
    "-XZ" (seen from +Y), "XY" (seen from +Z, up = +Y), "-X-Y" (seen from +Z, up = -Y)."""
    sub = nodes.new("ShaderNodeVectorMath")
    sub.operation = "SUBTRACT"
    links.new(coord.outputs["Object"], sub.inputs[0])
    sub.inputs[1].default_value = centre
    sep = nodes.new("ShaderNodeSeparateXYZ")
    links.new(sub.outputs[0], sep.inputs[0])
    comb = nodes.new("ShaderNodeCombineXYZ")
    u_sign = -1.0 if plane.startswith("-X") else 1.0
    v_sign = -1.0 if plane.endswith("-Y") else 1.0
    v_axis = sep.outputs["Z"] if plane.endswith("Z") else sep.outputs["Y"]
    u = _math(nodes, links, "ADD", _math(nodes, links, "DIVIDE", sep.outputs["X"], u_sign * size), 0.5)
    v = _math(nodes, links, "ADD", _math(nodes, links, "DIVIDE", v_axis, v_sign * size), 0.5)
    links.new(u, comb.inputs["X"])
    links.new(v, comb.inputs["Y"])
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = image
    tex.extension = "CLIP"
    tex.interpolation = "Cubic"
    links.new(comb.outputs[0], tex.inputs["Vector"])
    alpha = tex.outputs["Alpha"]
    if front_only:  # only on the side the plane is seen from (a label on a round can)
        seen_from_minus = plane == "XZ"  # every other plane is seen from the positive side of its normal
        side = sep.outputs["Y"] if plane.endswith("Z") else sep.outputs["Z"]
        facing = _math(nodes, links, "LESS_THAN" if seen_from_minus else "GREATER_THAN", side, 0.0)
        alpha = _math(nodes, links, "MULTIPLY", alpha, facing)
    mix = nodes.new("ShaderNodeMixRGB")
    links.new(alpha, mix.inputs["Fac"])
    links.new(col, mix.inputs["Color1"])
    links.new(tex.outputs["Color"], mix.inputs["Color2"])
    return mix.outputs["Color"]


# --- decals: flat drawings rendered once, then laid over a material

STAMPS = ("date", "time", "render_time", "frame", "frame_range", "memory", "hostname", "camera", "lens", "scene",
          "marker", "filename", "sequencer_strip", "note")


def plain_render_settings(sc):
    """Cycles on the CPU, no denoiser (Debian's Blender has none), a fixed seed, and no metadata in the
    written picture (its render time and date would change the bytes every run)."""
    sc.render.engine = "CYCLES"
    sc.cycles.device = "CPU"
    sc.cycles.use_denoising = False
    sc.cycles.seed = 0
    for stamp in STAMPS:
        setattr(sc.render, "use_stamp_" + stamp, False)
    sc.render.image_settings.file_format = "PNG"
    sc.render.image_settings.compression = 100


class Drawing:
    """A flat drawing in a unit square (x, y from -0.5 to 0.5, y up), rendered to an RGBA image:
    marks, discs, rings and words in flat colours on a transparent ground."""

    def __init__(self, name):
        self.name = name
        self.scene = bpy.data.scenes.new("Drawing " + name)
        self.z = 0.0

    def _add(self, obj, color):
        m = bpy.data.materials.new(self.name + " ink")
        m.use_nodes = True
        nt = m.node_tree
        nt.nodes.remove(nt.nodes["Principled BSDF"])
        em = nt.nodes.new("ShaderNodeEmission")
        em.inputs["Color"].default_value = srgb(color) if isinstance(color, str) else color
        nt.links.new(em.outputs[0], nt.nodes["Material Output"].inputs["Surface"])
        obj.data.materials.append(m)
        self.z += 0.001  # later marks lie over earlier ones
        obj.location.z += self.z
        self.scene.collection.objects.link(obj)
        return obj

    def rect(self, x, y, w, h, color, angle=0.0, pivot=(0.5, 0.5)):
        """A w x h rectangle whose pivot (fractions of its size) sits at (x, y), turned counter-clockwise."""
        bm = bmesh.new()
        px, py = pivot
        corners = [(-px * w, -py * h), ((1 - px) * w, -py * h), ((1 - px) * w, (1 - py) * h), (-px * w, (1 - py) * h)]
        c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        bm.faces.new([bm.verts.new((x + cx * c - cy * s, y + cx * s + cy * c, 0)) for cx, cy in corners])
        me = bpy.data.meshes.new("mark")
        bm.to_mesh(me)
        bm.free()
        return self._add(bpy.data.objects.new("mark", me), color)

    def ring(self, x, y, r_out, r_in, color, segments=64):
        bm = bmesh.new()
        outer = [bm.verts.new((x + r_out * math.cos(a), y + r_out * math.sin(a), 0))
                 for a in (2 * math.pi * i / segments for i in range(segments))]
        inner = [bm.verts.new((x + r_in * math.cos(a), y + r_in * math.sin(a), 0))
                 for a in (2 * math.pi * i / segments for i in range(segments))]
        for i in range(segments):
            j = (i + 1) % segments
            bm.faces.new((outer[i], outer[j], inner[j], inner[i]))
        me = bpy.data.meshes.new("ring")
        bm.to_mesh(me)
        bm.free()
        return self._add(bpy.data.objects.new("ring", me), color)

    def disc(self, x, y, r, color):
        return self.ring(x, y, r, 0.0, color)

    def polygon(self, points, color):
        bm = bmesh.new()
        bm.faces.new([bm.verts.new((px, py, 0)) for px, py in points])
        me = bpy.data.meshes.new("poly")
        bm.to_mesh(me)
        bm.free()
        return self._add(bpy.data.objects.new("poly", me), color)

    def text(self, x, y, words, size, color, angle=0.0, bold=False):
        cu = bpy.data.curves.new("words", "FONT")
        cu.body = words
        cu.align_x = "CENTER"
        cu.align_y = "CENTER"
        cu.size = size
        if bold:
            cu.offset = size * 0.02
        obj = bpy.data.objects.new("words", cu)
        obj.location = (x, y, 0)
        obj.rotation_euler.z = math.radians(angle)
        return self._add(obj, color)

    def render(self, px, background=None):
        """Renders the drawing to a px x px image (RGBA; transparent where nothing is drawn, unless a
        background colour is given) and returns it loaded."""
        sc = self.scene
        cam = bpy.data.objects.new("Drawing Camera", bpy.data.cameras.new("Drawing Camera"))
        cam.data.type = "ORTHO"
        cam.data.ortho_scale = 1.0
        cam.location = (0, 0, 5)
        sc.collection.objects.link(cam)
        sc.camera = cam
        world = bpy.data.worlds.new("Drawing World")
        world.use_nodes = True
        world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.0
        sc.world = world
        plain_render_settings(sc)
        sc.cycles.samples = 16
        sc.cycles.pixel_filter_width = 1.2
        sc.view_settings.view_transform = "Standard"
        sc.render.resolution_x = sc.render.resolution_y = px
        sc.render.resolution_percentage = 100
        sc.render.film_transparent = background is None
        if background is not None:
            bg = world.node_tree.nodes["Background"]
            bg.inputs["Color"].default_value = srgb(background)
            bg.inputs["Strength"].default_value = 1.0
        sc.render.image_settings.file_format = "PNG"
        sc.render.image_settings.color_mode = "RGBA"
        path = os.path.join(tempfile.mkdtemp(prefix="vitrak-drawing-"), self.name + ".png")
        sc.render.filepath = path
        bpy.ops.render.render(write_still=True, scene=sc.name)
        img = bpy.data.images.load(path)
        img.name = "Drawing " + self.name
        img.pack()
        bpy.data.scenes.remove(sc)  # or the export would carry it as an empty scene
        return img


# --- the house's colours (tools/house/house.py's real-world palette), for the pieces to share

WOOD, DARK_WOOD, WOOD_GRAIN = "#5A4230", "#33241A", "#22170F"
FABRIC, FABRIC_DARK = "#4A2E2E", "#2E1C1C"
CLOTH, CLOTH_DARK = "#B8B2A4", "#8A8478"
METAL, METAL_DARK, RUST = "#8C8478", "#4A453E", "#5A3A22"
BRASS, BRASS_DARK = "#B08A48", "#5E4724"
PAPER, INK, WARN = "#E8E2D6", "#161616", "#8E1B1B"
PAINT = {"Red": "#8E1B1B", "Blue": "#1E3F8E", "Yellow": "#B8962A"}


def wood(name, color=WOOD, along="wood", scale=14.0, **kw):
    return material(name, color, WOOD_GRAIN, pattern=along, scale=scale, rough=0.65, **kw)


def dark_wood(name, along="wood", **kw):
    return material(name, DARK_WOOD, "#160E09", pattern=along, scale=16.0, rough=0.6, **kw)


def metal(name, color=METAL, **kw):
    kw.setdefault("rough", 0.45)
    kw.setdefault("metal", 0.8)
    return material(name, color, RUST, pattern="rust", scale=18.0, **kw)


def brass(name, **kw):
    kw.setdefault("rough", 0.35)
    return material(name, BRASS, BRASS_DARK, pattern="noise", scale=22.0, metal=1.0, **kw)
