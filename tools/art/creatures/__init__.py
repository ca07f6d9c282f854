"""The creatures: figures with a skeleton, skinned and animated. CREATURES maps a name to
(build(rng) -> root object, its skeleton's bones, its clips [(name, seconds, make(rng, seconds) -> pose_at)]).
export_all.py turns each into content/art/creatures/<Name>.glb."""
from . import brother, vitrak

CREATURES = {
    "Vitrak": (vitrak.build_vitrak, vitrak.BONES, vitrak.CLIPS),
    "Brother": (brother.build_brother, brother.BONES, brother.CLIPS),
}
