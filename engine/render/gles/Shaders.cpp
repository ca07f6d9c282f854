#include "engine/render/gles/Shaders.hpp"

namespace engine::gl::shaders {

// Both the depth pass and the shading pass place vertices with this, so their depths match exactly. Built
// with the surface's defines: fog and the directional light's diffuse share are worked out per vertex (the
// one is smooth over any triangle, the other constant over a flat face), which saves an exponential and a
// light per pixel.
const char* const surfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aUv2;
#ifdef SKINNED
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(std140) uniform Joints {
    mat4 uJoints[64];
};
#endif
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uEye;
uniform float uFogDensity;
uniform vec3 uDirectionalDirection;
uniform float uPatternScale;
uniform float uPatternTile;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
#ifdef LIGHT_MAP
out vec2 vUv2;
#endif
out float vFog;
out float vDirectional;
invariant gl_Position;

// Coordinates on the plane the surface mostly faces, so patterns sit still on merged geometry.
vec2 surfaceCoords(vec3 p, vec3 n) {
    vec3 a = abs(n);
    if (a.y >= a.x && a.y >= a.z) return p.xz;
    if (a.x >= a.z) return vec2(p.z, p.y);
    return p.xy;
}

void main() {
#ifdef SKINNED
    mat4 skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
                aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
    vec4 world = uModel * (skin * vec4(aPosition, 1.0));
    vNormal = uNormalMatrix * (mat3(skin) * aNormal);
#else
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
#endif
    vWorld = world.xyz;
#ifdef PATTERN
    // Where the surface is in its pattern tile: linear over a flat face, so worked out here.
    vUv = surfaceCoords(world.xyz, vNormal) * uPatternScale / uPatternTile;
#else
    vUv = aUv;
#endif
#ifdef LIGHT_MAP
    vUv2 = aUv2;
#endif
    vec3 e = uEye - world.xyz;
    vFog = exp(-uFogDensity * uFogDensity * dot(e, e));
    vDirectional = max(dot(normalize(vNormal), -uDirectionalDirection), 0.0);
    gl_Position = uViewProjection * world;
}
)";

// The depth pass: opaque surfaces lay down the nearest depth first, so the shading pass that follows lights
// and patterns every pixel once however the draws overlap (merged batches cannot be sorted front to back).
// Built with CLIP defined for the views behind a mirror plane.
const char* const depthFragment = R"(
precision highp float;
in vec3 vWorld;
uniform vec4 uClipPlane;
void main() {
#ifdef CLIP
    if (dot(uClipPlane.xyz, vWorld) + uClipPlane.w < 0.0) discard;
#endif
}
)";

// The screen effects of a view, as functions of one pixel's display colour and its place on the view
// (0..1 across it): colour effect, grain and vignette, fade, each behind its own define (COLOR, GRAIN,
// FADE) with its settings as uniforms. Every one is affine in the colour, so it gives the same picture
// whether it runs on the finished view (the post pass) or on each surface as it is shaded (a view drawn
// straight to the screen: every pixel is shaded once after the depth pass, and blending a transparent
// surface over effected colours equals effecting the blend). A further effect of that kind slots in here:
// its settings in PostSettings (filled by postSettingsOf, counted by PostSettings::any), a bit in the
// backend's effect key (GlesRenderBackend::effectKey) with its uniforms in setEffectUniforms, and its
// block at its place in the order. One that moves where the picture is read (like the ripple) goes into
// postFragment instead.
const char* const screenEffects = R"(
precision highp float;
uniform vec2 uResolution;
uniform int uColorKind;
uniform float uStrength;
uniform float uContrast;
uniform float uBrightness;
uniform vec3 uColorTint;
uniform float uGrain;
uniform float uVignette;
uniform vec2 uGrainOffset;
uniform float uFade;
uniform vec3 uFadeColor;

// Noise in 0..1 from a pixel and the frame's offset. Its spread leans bright, and the house's darkness was
// tuned with it (tests/look): an unbiased hash makes every view darker.
float grainHash(vec2 p) {
    p = fract(p * vec2(443.897, 441.423));
    p += dot(p, p.yx + 19.19);
    return fract((p.x + p.y) * p.x);
}

vec3 screenEffects(vec3 c, vec2 uv) {
#ifdef COLOR
    vec3 e;
    if (uColorKind == 0) {
        e = vec3(dot(c, vec3(0.299, 0.587, 0.114)));
    } else if (uColorKind == 1) {
        e = vec3(dot(c, vec3(0.393, 0.769, 0.189)), dot(c, vec3(0.349, 0.686, 0.168)),
                 dot(c, vec3(0.272, 0.534, 0.131)));
    } else {
        e = vec3(1.0) - c;
    }
    c = mix(c, e * uColorTint, uStrength);
    c = (c - 0.5) * (1.0 + uContrast) + 0.5 + uBrightness;
#endif
#ifdef GRAIN
    float n = grainHash(floor(gl_FragCoord.xy) + uGrainOffset * 1024.0) - 0.5;
    c += n * uGrain;
    vec2 q = uv - 0.5;
    float v = 1.0 - smoothstep(0.25, 0.75, length(q * vec2(1.0, uResolution.y / uResolution.x) * 1.4));
    c *= mix(1.0, v, uVignette);
#endif
#ifdef FADE
    c = mix(c, uFadeColor, uFade);
#endif
    return c;
}
)";

// Colours arrive already linear (the backend converts what artists pick); lighting runs on linear values and
// the result goes back to the display's curve. The curve is a square, so both ways cost one multiply or
// one square root instead of a power per pixel.
// Patterns come from one tiling picture per kind (baked at start from the functions in patternBakeFragment):
// R moves the base colour towards the pattern colour, G scales the highlight.
// Each draw brings its own few lights (the nearest that reach it), so a pixel never loops over all of them.
// Built for each combination the frame needs (GlesRenderBackend::surfaceProgram): TEXTURE_MODE 0 (the
// material's colour and pattern), 1 (a texture on the mesh's uv) or 2 (a picture laid over the view, for
// mirrors); PATTERN, UNLIT, SPECULAR, DIRECTIONAL, FOG and CLIP when on; BASE_MAP (the colour times a
// picture on the uv), ALPHA_TEST (pixels under the material's alpha cutoff dropped), and where the
// draw's indirect light comes from: LIGHT_MAP (baked, on the second uv), PROBES (the probe grid's
// spherical harmonics at the draw, evaluated at the normal) or neither (the environment's ambient); LIGHTS the number of point and spot
// lights of the draw (at most MaxLightsPerDraw, lit per pixel; the HIGHLIGHT_LIGHTS strongest with their
// highlights, the weaker ones diffuse only); EFFECTS with the screenEffects
// defines when the view goes straight to the screen with effects on. A feature that is off is not in the
// program at all, which matters where a GPU (or a software rasteriser) pays for both sides of a branch.
const char* const surfaceFragment = R"(
precision highp float;
precision highp sampler2DArray;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
#ifdef LIGHT_MAP
in vec2 vUv2;
uniform sampler2D uLightMap;
uniform float uLightMapScale;
#endif
#ifdef BASE_MAP
uniform sampler2D uBaseMap;
#endif
#ifdef ALPHA_TEST
uniform float uAlphaCutoff;
#endif
#ifdef PROBES
// Irradiance over pi from L2 spherical harmonics, the basis constants and the cosine lobe's folded in:
// 1, y, z, x, xy, yz, 3z^2 - 1, xz, x^2 - y^2.
uniform vec3 uProbe[9];
#endif
in float vFog;
in float vDirectional;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uPatternColor;
uniform int uPattern;
uniform float uSmoothness;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform vec3 uDirectionalColor;
uniform vec4 uLightPositionFalloff[4];
uniform vec4 uLightColorType[4];
uniform vec4 uLightDirectionOuter[4];
uniform float uLightInner[4];
uniform vec3 uFogColor;
uniform vec4 uClipPlane;
uniform sampler2D uTexture;
uniform sampler2DArray uPatterns;
uniform vec4 uViewport;
uniform vec4 uTint;
out vec4 fragColor;

vec3 shade(vec3 albedo, vec3 n, vec3 v, vec3 l, vec3 radiance, float shininess, float specular) {
    float facing = dot(n, l);
    float diffuse = max(facing, 0.0);
#ifdef SPECULAR
    // Blinn-Phong's pow(x, s) as exp(s (x - 1)): the same near the highlight's centre, where it shows,
    // for one exponential instead of a logarithm and an exponential. A light behind the face gives none.
    vec3 h = normalize(l + v);
    float highlight = exp2(shininess * 1.442695 * (dot(n, h) - 1.0)) * specular * step(0.0, facing);
    return radiance * (albedo * diffuse + vec3(highlight));
#else
    return radiance * albedo * diffuse;
#endif
}

// Light i of the draw reaching this pixel: its direction in l, its radiance returned. spot is known when
// the program is built (SPOT0, SPOT1, ...), so a point light does not pay for the cone.
vec3 lightArriving(int i, bool spot, out vec3 l) {
    vec3 toLight = uLightPositionFalloff[i].xyz - vWorld;
    float d2 = dot(toLight, toLight);
    float window = clamp(1.0 - d2 * uLightPositionFalloff[i].w, 0.0, 1.0);
    l = toLight * inversesqrt(max(d2, 1e-8));
    float attenuation = window * window / (1.0 + d2);
    if (spot) attenuation *= smoothstep(uLightDirectionOuter[i].w, uLightInner[i], dot(-l, uLightDirectionOuter[i].xyz));
    return uLightColorType[i].rgb * attenuation;
}

vec3 pointLight(int i, bool spot, vec3 albedo, vec3 n, vec3 v, float shininess, float specular) {
    vec3 l;
    vec3 radiance = lightArriving(i, spot, l);
    return shade(albedo, n, v, l, radiance, shininess, specular);
}

// A weaker light of the draw, after the HIGHLIGHT_LIGHTS strongest: its diffuse share only.
vec3 diffuseLight(int i, bool spot, vec3 albedo, vec3 n) {
    vec3 l;
    vec3 radiance = lightArriving(i, spot, l);
    return radiance * albedo * max(dot(n, l), 0.0);
}

#ifdef PROBES
vec3 probeLight(vec3 n) {
    vec3 c = uProbe[0] + uProbe[1] * n.y + uProbe[2] * n.z + uProbe[3] * n.x;
    c += uProbe[4] * (n.x * n.y) + uProbe[5] * (n.y * n.z) + uProbe[6] * (3.0 * n.z * n.z - 1.0);
    c += uProbe[7] * (n.x * n.z) + uProbe[8] * (n.x * n.x - n.y * n.y);
    return max(c, vec3(0.0));
}
#endif

void main() {
#ifdef CLIP
    if (dot(uClipPlane.xyz, vWorld) + uClipPlane.w < 0.0) discard;
#endif
    vec3 color;
    float alpha = uColor.a;
#if TEXTURE_MODE == 2
    vec3 t = texture(uTexture, (gl_FragCoord.xy - uViewport.xy) / uViewport.zw).rgb;
    color = t * t * uTint.rgb;
#elif TEXTURE_MODE == 1
    vec3 t = texture(uTexture, vUv).rgb;
    color = t * t * uTint.rgb;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#ifdef PATTERN
    vec2 p = texture(uPatterns, vec3(vUv, float(uPattern - 1))).rg * vec2(1.0, 2.5);
#else
    vec2 p = vec2(0.0, 1.0);
#endif
    vec3 albedo = mix(uColor.rgb, uPatternColor, p.x);
#ifdef BASE_MAP
    // Pictures are stored on the display curve: their square is the engine's linear light.
    vec4 picture = texture(uBaseMap, vUv);
    albedo *= picture.rgb * picture.rgb;
    alpha *= picture.a;
#endif
#ifdef ALPHA_TEST
    if (alpha < uAlphaCutoff) discard;
#endif
#ifdef UNLIT
    color = albedo;
#else
    vec3 v = normalize(uEye - vWorld);
    float shininess = mix(4.0, 96.0, uSmoothness);
    float specular = uSmoothness * 0.5 * p.y;
#if defined(LIGHT_MAP)
    vec3 baked = texture(uLightMap, vUv2).rgb;
    color = baked * baked * uLightMapScale * albedo;
#elif defined(PROBES)
    color = probeLight(n) * albedo;
#else
    color = uAmbient * albedo;
#endif
#ifdef DIRECTIONAL
    color += uDirectionalColor * albedo * vDirectional;
#endif
#define LIGHT(i, spot) (i < HIGHLIGHT_LIGHTS ? pointLight(i, spot, albedo, n, v, shininess, specular) \
                                           : diffuseLight(i, spot, albedo, n))
#if LIGHTS > 0
    color += LIGHT(0, SPOT0 == 1);
#endif
#if LIGHTS > 1
    color += LIGHT(1, SPOT1 == 1);
#endif
#if LIGHTS > 2
    color += LIGHT(2, SPOT2 == 1);
#endif
#if LIGHTS > 3
    color += LIGHT(3, SPOT3 == 1);
#endif
#endif
    color += uEmission;
#endif
    // A mirror's picture already carries the fog of the whole reflected path.
#if defined(FOG) && TEXTURE_MODE != 2
    color = mix(uFogColor, color, vFog);
#endif
    vec3 display = sqrt(max(color, vec3(0.0)));
#ifdef EFFECTS
    display = clamp(screenEffects(display, (gl_FragCoord.xy - uViewport.xy) / uViewport.zw), 0.0, 1.0);
#endif
    fragColor = vec4(display, alpha);
}
)";

// Bakes one tile of a surface pattern (uKind 1..7) into a layer of the pattern picture: a square of
// uTile units of pattern space, with every noise lattice wrapped at the tile so the picture repeats
// without a seam. R: how far towards the pattern colour; G: the highlight's multiplier / 2.5.
const char* const patternBakeFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform int uKind;
uniform float uTile;
out vec4 fragColor;

float hash2(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
// Value noise over a lattice that repeats every `period` cells.
float noise2(vec2 p, vec2 period) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    vec2 i0 = mod(i, period), i1 = mod(i + 1.0, period);
    return mix(mix(hash2(i0), hash2(vec2(i1.x, i0.y)), u.x), mix(hash2(vec2(i0.x, i1.y)), hash2(i1), u.x), u.y);
}
// `scale` lattice cells per unit of pattern space.
float noiseAt(vec2 q, vec2 scale) { return noise2(q * scale, floor(uTile * scale + 0.5)); }
float fbm(vec2 q, vec2 scale) {
    float v = 0.0;
    float a = 0.5;
    for (int i = 0; i < 4; ++i) {
        v += a * noiseAt(q + vec2(17.1, 9.2) * float(i) / scale, scale);
        scale *= 2.0;
        a *= 0.5;
    }
    return v;
}
vec2 pattern(vec2 q) {
    if (uKind == 1) { // wood: warped growth rings along the board
        float warp = fbm(q, vec2(0.6, 5.0));
        float rings = fract((q.y + warp * 0.7) * 7.0);
        float grain = noiseAt(q, vec2(40.0, 2.0)) * 0.25;
        return vec2(clamp(smoothstep(0.0, 0.45, rings) * smoothstep(1.0, 0.55, rings) + grain, 0.0, 1.0), 1.0);
    }
    if (uKind == 2) { // plaster: blotchy and a little rough
        return vec2(fbm(q, vec2(3.0)) * 0.8 + noiseAt(q, vec2(60.0)) * 0.2, 0.4);
    }
    if (uKind == 3) { // wallpaper: stripes with a small diamond between them
        float stripe = smoothstep(0.45, 0.5, abs(fract(q.x * 4.0) - 0.5));
        vec2 cell = fract(q * 4.0) - 0.5;
        float diamond = 1.0 - smoothstep(0.12, 0.16, abs(cell.x) + abs(cell.y));
        return vec2(max(stripe, diamond) * 0.85 + fbm(q, vec2(8.0)) * 0.15, 0.6);
    }
    if (uKind == 4) { // fabric: a fine weave, 35 threads a unit
        float warpThread = sin(q.x * 6.2831853 * 35.0) * 0.5 + 0.5;
        float weftThread = sin(q.y * 6.2831853 * 35.0) * 0.5 + 0.5;
        float over = step(0.5, fract((floor(q.x * 35.0) + floor(q.y * 35.0)) * 0.5));
        return vec2(mix(warpThread, weftThread, over) * 0.6 + fbm(q, vec2(6.0)) * 0.4, 0.2);
    }
    if (uKind == 5) { // metal: brushed streaks
        return vec2(noiseAt(q, vec2(2.0, 180.0)) * 0.6 + fbm(q, vec2(2.0)) * 0.4, 2.5);
    }
    if (uKind == 6) { // tiles: square tiles with grout
        vec2 f = abs(fract(q * 2.0) - 0.5);
        float grout = smoothstep(0.46, 0.48, max(f.x, f.y));
        return vec2(max(grout, hash2(mod(floor(q * 2.0), uTile * 2.0) * 7.0) * 0.25), mix(1.5, 0.3, grout));
    }
    if (uKind == 7) { // checker
        vec2 c = floor(q * 2.0);
        return vec2(mod(c.x + c.y, 2.0), 1.0);
    }
    return vec2(0.0, 1.0);
}
void main() {
    vec2 p = pattern(vUv * uTile);
    fragColor = vec4(p.x, p.y / 2.5, 0.0, 1.0);
}
)";

// One triangle over the whole target; the post chain and the interface both start from it.
const char* const postVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The one post pass of a screen view: it stretches the view's picture onto the screen (the view may be
// drawn at a fraction of the screen's pixels), moves where it reads for the ripple and applies the screen
// effects (screenEffects) in the same read of the picture. The backend builds it for the combination of
// effects that is on (RIPPLE and the defines of screenEffects) and uses it only when the view is drawn
// smaller than the screen or rippled; otherwise the shading pass applies the effects itself.
// Anything needing a second picture or a second pass does not belong here.
const char* const postFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uScene;
uniform float uTime;
uniform float uRipple;
uniform vec2 uRippleCenter;
uniform float uRippleFrequency;
uniform float uRippleSpeed;
out vec4 fragColor;

void main() {
    vec2 uv = vUv;
#ifdef RIPPLE
    vec2 d = uv - uRippleCenter;
    d.x *= uResolution.x / uResolution.y;
    float r = length(d);
    float wave = sin(r * uRippleFrequency - uTime * uRippleSpeed);
    uv += (d / max(r, 1e-4)) * wave * 0.015 * uRipple * (1.0 - smoothstep(0.2, 0.9, r));
#endif
    fragColor = vec4(clamp(screenEffects(texture(uScene, uv).rgb, vUv), 0.0, 1.0), 1.0);
}
)";

const char* const uiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aFill;
layout(location = 6) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vFill;
flat out vec4 vClip;
void main() {
    vLocal = aLocal;
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vFill = aFill;
    vClip = aClip;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vShape: kind (0 rect, 1 circle, 2 ring, 3 glyph), corner radius or ring thickness, half width, half height.
// vFill: radial on (1) or off, start angle, sweep (degrees, counter-clockwise from +x); vUv holds the
// fill's centre for shapes.
const char* const uiFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vFill;
flat in vec4 vClip;
uniform sampler2D uAtlas;
out vec4 fragColor;

float roundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

bool outsideFill(vec2 p) {
    if (vFill.x < 0.5) return false;
    float sweep = vFill.z;
    if (abs(sweep) >= 360.0) return false;
    vec2 d = p - vUv;
    float a = degrees(atan(d.y, d.x));
    float from = sweep >= 0.0 ? vFill.y : vFill.y + sweep;
    return mod(a - from + 720.0, 360.0) > abs(sweep);
}

void main() {
    if (vClip.z >= 0.0 && (gl_FragCoord.x < vClip.x || gl_FragCoord.y < vClip.y ||
                           gl_FragCoord.x > vClip.x + vClip.z || gl_FragCoord.y > vClip.y + vClip.w)) discard;
    int kind = int(vShape.x + 0.5);
    vec2 halfSize = vShape.zw;
    float alpha;
    if (kind == 3) {
        alpha = texture(uAtlas, vUv).r;
    } else {
        float d;
        if (kind == 0) {
            d = roundedBox(vLocal, halfSize, min(vShape.y, min(halfSize.x, halfSize.y)));
        } else {
            float radius = min(halfSize.x, halfSize.y);
            d = length(vLocal) - radius;
            if (kind == 2) d = abs(d + vShape.y * 0.5) - vShape.y * 0.5;
        }
        // About a pixel of smoothing keeps edges clean at any scale, turned or not.
        float aa = max(fwidth(d), 1e-3);
        alpha = clamp(0.5 - d / aa, 0.0, 1.0);
        if (outsideFill(vLocal)) alpha = 0.0;
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

} // namespace engine::gl::shaders
