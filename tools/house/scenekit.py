"""Small building blocks for writing scene and prefab files (docs/scene-format.md).

Objects are built in one world's coordinates; `emit(..., mirror=True)` writes the same hierarchy flipped
left-right (x -> -x), the way the mirror world is the real house seen in a mirror. A flip of every local
transform flips the whole hierarchy; field values in an object's local space flip with it, and
`MIRRORED_FIELDS` names every component field that holds such a value (a position, a direction, angles).

Component types the game has not registered yet are left out with a note, and references to what is left
out become null, so the files stay loadable while the game grows.
"""
import contextlib
import json
import os
import re


class Euler(list):
    """Euler angles in degrees, mirrored as (x, -y, -z)."""


class Local(list):
    """A position or direction, mirrored as (-x, y, z)."""


_COLLIDER = {"center": Local}
# The component fields that hold a value in their object's local space, by component type (a subclass
# listed on its own, as scene files name it), with how the mirror flips them; a list field flips each of
# its entries. Every vector field of every registered type is either here or stays as written because
# nothing about it is left or right: sizes and scales, colours, screen-space interface values, and
# ItemCollector's pick pose, which is in the hand's space inside the player prefab, never flipped.
MIRRORED_FIELDS = {
    "BoxCollider": _COLLIDER,
    "SphereCollider": _COLLIDER,
    "CapsuleCollider": _COLLIDER,
    "CharacterController": _COLLIDER,
    "DoorManual": {"doorOpeningValue": Euler, "door2OpeningValue": Euler},
    "DiscPuzzleDoor": {"doorOpeningValue": Euler, "door2OpeningValue": Euler},
    "OppositeSideDoorOpen": {"doorOpen": Euler},
    "InteractableDrawer": {"doorOpenValue": Local},
    "PlanarMirror": {"localNormal": Local},
    "Drag": {"startPos": Local},
    "TweenPosition": {"from": Local, "to": Local},
}


def keep_insides(obj):
    """Marks a subtree to be written as given inside its mirrored place, as a prefab instance keeps its
    insides: the object is placed flipped, but its own fields and everything below it are not (a lock
    whose disc must turn the way its buttons say, rings that turn as a finger does)."""
    obj.keeps_insides = True
    return obj


class Comp:
    def __init__(self, type_, fields=None, enabled=True):
        self.type = type_
        self.fields = fields or {}
        self.enabled = enabled
        self.owner = None


# The smallest size a best fit may set a label at: the subtitles' legible minimum, 12 CSS px on a phone
# held sideways (844x390).
LEGIBLE_FONT_SIZE = 34


def TextComp(fields):
    """A Text; one set larger than the legible minimum may shrink to it where a language runs long."""
    if fields.get("fontSize", 14) > LEGIBLE_FONT_SIZE:
        fields = dict(fields, resizeTextForBestFit=True, resizeTextMinSize=LEGIBLE_FONT_SIZE)
    return Comp("Text", fields)


class Obj:
    def __init__(self, name, pos=None, rot=None, scale=None, comps=(), children=(), layer=0, tag=None,
                 active=True):
        self.name = name
        self.pos, self.rot, self.scale = pos, rot, scale
        self.comps = []
        self.children = []
        self.layer, self.tag, self.active = layer, tag, active
        self.keeps_insides = False
        for c in comps:
            self.add(c)
        for ch in children:
            self.child(ch)

    def add(self, comp):
        comp.owner = self
        self.comps.append(comp)
        return comp

    def child(self, obj):
        self.children.append(obj)
        return obj

    def comp(self, type_):
        return next(c for c in self.comps if c.type == type_)


class Instance:
    """A prefab instance. `handle(path, type)` names an object or component inside it for references."""

    def __init__(self, prefab, name=None, pos=None, rot=None, scale=None, active=True, overrides=(),
                 children=(), comps=(), layer=None, tag=None):
        self.prefab, self.name = prefab, name
        self.pos, self.rot, self.scale = pos, rot, scale
        self.active, self.layer, self.tag = active, layer, tag
        self.overrides = list(overrides)
        self.children = list(children)
        self.comps = []
        self.handles = []
        for c in comps:
            c.owner = self
            self.comps.append(c)

    def handle(self, path="", type_=None):
        h = Handle(self, path, type_)
        self.handles.append(h)
        return h

    def override(self, path, type_=None, fields=None, **props):
        self.overrides.append((path, type_, fields or {}, props))
        return self


class Handle:
    def __init__(self, inst, path, type_):
        self.inst, self.path, self.type = inst, path, type_


class Ref:
    """A reference to an Obj, Comp or Handle; `need` is the component type the field takes, if any."""

    def __init__(self, target, need=None):
        self.target, self.need = target, need


def ref(target, need=None):
    return Ref(target, need)


def call(target, component, method, arg=None):
    """One entry of an editor-configured event list."""
    c = {"target": Ref(target), "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def registered_types(root):
    """Component type names the engine and the game register, read from their sources."""
    names = set()
    pattern = re.compile(r'\badd<[^>]+>\(\s*"([^"]+)"')
    for top in ("engine", "game"):
        for base, _, files in os.walk(os.path.join(root, top)):
            for f in files:
                if f.endswith(".cpp"):
                    with open(os.path.join(base, f), encoding="utf-8") as fh:
                        names.update(pattern.findall(fh.read()))
    return names


class Emitter:
    def __init__(self, known_types, content_root, mirror=False, notes=None):
        self.known = known_types
        self.content = content_root
        self.mirror = mirror
        self.notes = notes if notes is not None else []
        self.ids = {}
        self.next_id = 1

    # --- ids and availability
    def id_of(self, thing):
        key = id(thing)
        if key not in self.ids:
            self.ids[key] = self.next_id
            self.next_id += 1
        return self.ids[key]

    def prefab_exists(self, inst):
        return os.path.exists(os.path.join(self.content, "resources", inst.prefab + ".json"))

    def present(self, target, need):
        if isinstance(target, Comp):
            return target.type in self.known and self.present(target.owner, None)
        if isinstance(target, Handle):
            if not self.prefab_exists(target.inst):
                return False
            return need is None or need in self.known
        if isinstance(target, Instance):
            return self.prefab_exists(target)
        if isinstance(target, Obj):
            if need is None:
                return True
            return any(c.type == need and c.type in self.known for c in target.comps)
        return False

    # --- values
    def value(self, v):
        if isinstance(v, Ref):
            if v.target is None or not self.present(v.target, v.need):
                return None
            return {"ref": self.id_of(v.target)}
        if isinstance(v, Euler):
            return [v[0], -v[1], -v[2]] if self.mirror else list(v)
        if isinstance(v, Local):
            return [-v[0], v[1], v[2]] if self.mirror else list(v)
        if isinstance(v, dict):
            out = {k: self.value(x) for k, x in v.items()}
            if "target" in out and "method" in out and out["target"] is None:
                return None
            return out
        if isinstance(v, (list, tuple)):
            return [self.value(x) for x in v]
        return v

    def event_list(self, calls):
        out = []
        for c in calls:
            v = self.value(c)
            if v is not None:
                out.append(v)
        return out

    @staticmethod
    def in_local_space(kind, v):
        """A field value of the object's local space, marked to flip as `kind` does (each entry of a list)."""
        if v and isinstance(v[0], (list, tuple)):
            return [kind(x) for x in v]
        return kind(v)

    def transform(self, o):
        t = {}
        if o.pos is not None:
            t["position"] = self.value(Local(o.pos))
        if o.rot is not None:
            t["rotation"] = self.value(Euler(o.rot))
        if o.scale is not None:
            t["scale"] = list(o.scale)
        return t

    def component(self, c):
        if c.type not in self.known:
            self.notes.append(f"left out {c.type} on {c.owner.name} (not registered yet)")
            return None
        out = {"type": c.type, "id": self.id_of(c)}
        if not c.enabled:
            out["enabled"] = False
        fields = {}
        mirrored = MIRRORED_FIELDS.get(c.type, {})
        for k, v in c.fields.items():
            if isinstance(v, list) and v and isinstance(v[0], dict) and "method" in v[0]:
                fields[k] = self.event_list(v)
            elif k in mirrored:
                fields[k] = self.value(self.in_local_space(mirrored[k], v))
            else:
                fields[k] = self.value(v)
        if fields:
            out["fields"] = fields
        return out

    def obj(self, o):
        if isinstance(o, Instance):
            return self.instance(o)
        out = {"id": self.id_of(o), "name": o.name}
        if o.tag:
            out["tag"] = o.tag
        if o.layer:
            out["layer"] = o.layer
        if not o.active:
            out["active"] = False
        t = self.transform(o)
        if t:
            out["transform"] = t
        with self.as_given(o.keeps_insides):
            comps = [x for x in (self.component(c) for c in o.comps) if x]
            kids = [x for x in (self.obj(ch) for ch in o.children) if x]
        if comps:
            out["components"] = comps
        if kids:
            out["children"] = kids
        return out

    @contextlib.contextmanager
    def as_given(self, inside):
        """Writes what is inside a placed prefab or kept subtree unflipped (its placement flips)."""
        mirror = self.mirror
        self.mirror = mirror and not inside
        try:
            yield
        finally:
            self.mirror = mirror

    def instance(self, inst):
        if not self.prefab_exists(inst):
            self.notes.append(f"left out the instance of {inst.prefab} (prefab not written yet)")
            return None
        out = {"prefab": inst.prefab, "id": self.id_of(inst)}
        if inst.name:
            out["name"] = inst.name
        if inst.tag:
            out["tag"] = inst.tag
        if inst.layer is not None:
            out["layer"] = inst.layer
        if not inst.active:
            out["active"] = False
        t = self.transform(inst)
        if t:
            out["transform"] = t
        # What is inside the prefab, its root's own components included, stays as the prefab has it.
        with self.as_given(True):
            overrides = self.overrides(inst)
        if overrides:
            out["overrides"] = overrides
        ids = []
        for h in inst.handles:
            if h.type is not None and h.type not in self.known:
                continue
            entry = {"id": self.id_of(h), "path": h.path}
            if h.type:
                entry["type"] = h.type
            ids.append(entry)
        if ids:
            out["ids"] = ids
        with self.as_given(True):
            comps = [x for x in (self.component(c) for c in inst.comps) if x]
        if comps:
            out["components"] = comps
        kids = [x for x in (self.obj(ch) for ch in inst.children) if x]
        if kids:
            out["children"] = kids
        return out

    def overrides(self, inst):
        overrides = []
        for path, type_, fields, props in inst.overrides:
            if type_ is not None and type_ not in self.known:
                continue
            entry = {"path": path}
            if type_:
                entry["type"] = type_
                entry["fields"] = {k: self.value(v) for k, v in fields.items()}
            entry.update(props)
            overrides.append(entry)
        return overrides

    def document(self, roots):
        return {"version": 1, "objects": [x for x in (self.obj(r) for r in roots) if x]}


def _clean(v):
    if isinstance(v, float):
        r = round(v, 5)
        return int(r) if r == int(r) and abs(r) < 1e9 else r
    if isinstance(v, dict):
        return {k: _clean(x) for k, x in v.items()}
    if isinstance(v, list):
        return [_clean(x) for x in v]
    return v


def _text(v, indent):
    """JSON with short lists of numbers (vectors, colours) kept on one line."""
    pad, inner = " " * indent, " " * (indent + 1)
    if isinstance(v, dict):
        if not v:
            return "{}"
        parts = [f"{inner}{json.dumps(k)}: {_text(x, indent + 1)}" for k, x in v.items()]
        return "{\n" + ",\n".join(parts) + "\n" + pad + "}"
    if isinstance(v, list):
        if all(not isinstance(x, (dict, list)) for x in v):
            return json.dumps(v, ensure_ascii=False)
        return "[\n" + ",\n".join(inner + _text(x, indent + 1) for x in v) + "\n" + pad + "]"
    return json.dumps(v, ensure_ascii=False)


def write_json(path, doc):
    text = _text(_clean(doc), 0) + "\n"
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as fh:
            old = fh.read()
    if old != text:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(text)
        return True
    return False
