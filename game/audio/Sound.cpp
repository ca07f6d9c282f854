/*
 * Exposes a sound entry's configurable fields to reflection under fixed string keys, leaving out
 * `source`, which is not configured.
 */
#include "game/audio/Sound.hpp"

void Sound::reflect(engine::TypeBuilder<Sound>& t) {
    t.field("name", &Sound::name);
    t.field("clip", &Sound::clip);
    t.field("vloume", &Sound::vloume);
    t.field("pitch", &Sound::pitch);
    t.field("loop", &Sound::loop);
    t.field("spatialBlend", &Sound::spatialBlend);
    t.field("priority", &Sound::priority);
    t.field("PlayOnAwake", &Sound::PlayOnAwake);
}
