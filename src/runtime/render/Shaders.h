#pragma once
// Shader bodies (the version line is added by ShaderHeader()).
#include <string>

#include "runtime/render/Presentation.h"

// Vertex emissive is stored as a fraction of this (the ward's brightest glow is 3).
constexpr float kEmissiveRange = 4.0f;

// What is the same across a triangle is worked out per vertex: the tint and emissive in linear
// space, with the fog folded in (a part's colour is the same at all its vertices, so this is the
// per-pixel result exactly). So are the ambient and the lights far from the draw: at a few metres
// a light changes so little across a triangle that its vertices give the same picture.
inline const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aEmissive;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec3 uCameraPos;
uniform float uFogDensity;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform float uTexScale;
uniform vec3 uFogColor;  // linear
uniform vec3 uAmbient;   // linear
uniform int uVertexLights;
// Per light its position, colour and cone, as the fragment shader's, in one array: a loop over
// three arrays took the software rasteriser's compiler twice as long.
uniform vec4 uVertexLight[3 * VERTEX_LIGHTS];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vTint;  // linear tint times the fog's clear share; alpha
out vec3 vAdd;   // linear emissive and fog, added after the lighting
out vec3 vLight; // ambient and the far lights
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vec3 n = normalize(vNormal);
    vLight = uAmbient;
    for (int i = 0; i < uVertexLights; ++i) {
        vec4 at = uVertexLight[3 * i], spot = uVertexLight[3 * i + 2];
        vec3 d = at.xyz - world.xyz;
        float dist2 = dot(d, d);
        float fall = max(1.0 - dist2 * at.w, 0.0);
        float inv = inversesqrt(max(dist2, 1e-8));
        float cone = clamp(spot.w - dot(d, spot.xyz) * inv, 0.0, 1.0);
        float atten = fall * fall * inv / (1.0 + dist2 * 0.25) * (cone * cone * (3.0 - 2.0 * cone));
        vLight += uVertexLight[3 * i + 1].rgb * (max(dot(n, d), 0.0) * atten);
    }
    vUV = aUV * uTexScale;
    float clear = exp(-uFogDensity * length(uCameraPos - world.xyz));  // 1 clear .. 0 all fog
    vec3 tint = uColor.rgb * aColor.rgb;
    vec3 glow = uEmissive + aEmissive * EMISSIVE_RANGE;
    vTint = vec4(tint * tint * clear, uColor.a * aColor.a);
    vAdd = glow * glow * clear + uFogColor * (1.0 - clear);
    gl_Position = uViewProj * world;
}
)";

// Per-pixel point and spot lights, ambient, emissive and exponential fog (its factor from the
// vertices); colours are given in display (gamma) space and lit in linear space. Built once per light count (LIGHTS): a
// software rasteriser runs every branch for every pixel, so a light costs what the loop holds,
// not what reaches the pixel; each draw takes the program for the lights that reach it, with the
// cone only when a spot is among them (SPOTS). At the default brightness linear to display is a
// square root (ENCODE 0), else a power.
inline const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vTint;
in vec3 vAdd;
in vec3 vLight;
uniform sampler2D uTex;
#if ENCODE
uniform float uEncode;  // 0.5 / brightness gamma: linear to display
#endif
#if LIGHTS > 0
uniform vec4 uLightPos[LIGHTS];    // xyz, 1 / range^2
uniform vec3 uLightColor[LIGHTS];  // linear rgb * intensity
#if SPOTS
uniform vec4 uLightCone[LIGHTS];   // spot: direction / cone width, offset; a point light: 0, 0, 0, 1
#endif
#endif
out vec4 fragColor;

void main() {
    vec3 texel = texture(uTex, vUV).rgb;
    vec3 light = vLight;
#if LIGHTS > 0
    vec3 n = normalize(vNormal);
    // No branches: each would be run for every pixel anyway.
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist2 = dot(d, d);
        float fall = max(1.0 - dist2 * uLightPos[i].w, 0.0);
        float inv = inversesqrt(max(dist2, 1e-8));
        float atten = fall * fall * inv / (1.0 + dist2 * 0.25);
#if SPOTS
        float cone = clamp(uLightCone[i].w - dot(d, uLightCone[i].xyz) * inv, 0.0, 1.0);
        atten *= cone * cone * (3.0 - 2.0 * cone);
#endif
        light += uLightColor[i] * (max(dot(n, d), 0.0) * atten);
    }
#endif
    vec3 color = texel * texel * vTint.rgb * light + vAdd;
#if ENCODE
    color = pow(color, vec3(uEncode));
#else
    color = sqrt(color);
#endif
    fragColor = vec4(color, vTint.a);
}
)";
// The lit vertex shader, with room for every light.
inline std::string LitVertex() {
    return "#define VERTEX_LIGHTS " + std::to_string(kMaxLights) + "\n#define EMISSIVE_RANGE " + std::to_string(kEmissiveRange) + "\n" + kLitVertex;
}
// The lit fragment shader for a given light count, with or without spot cones, with the square
// root (encode false) or a power as its last step.
inline std::string LitFragment(int lights, bool spots, bool encode = false) {
    return "#define LIGHTS " + std::to_string(lights) + "\n#define SPOTS " + (spots ? "1" : "0") + "\n#define ENCODE " +
           (encode ? "1" : "0") + "\n" + kLitFragment;
}

// A full-screen triangle with no vertex data.
inline const char* kFullscreenVertex = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline const char* kBlitFragment = R"(
in vec2 vUV;
uniform sampler2D uScene;
out vec4 fragColor;
// A bare copy: the software rasteriser has a fast path for it.
void main() { fragColor = texture(uScene, vUV); }
)";

// A camera's own look: the picture drained of colour toward a tint, at the same brightness, and
// its edges darkened.
inline const char* kLookFragment = R"(
in vec2 vUV;
uniform sampler2D uScene;
uniform vec4 uTint;
uniform float uVignette;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 c = texture(uScene, vUV).rgb;
    vec3 tinted = min(luma(c) * uTint.rgb / max(luma(uTint.rgb), 0.05), vec3(1.0));
    c = mix(c, tinted, uTint.a);
    vec2 d = (vUV - 0.5) * vec2(1.0, 0.5625);  // round on the 16:9 view
    c *= 1.0 - uVignette * smoothstep(0.2, 0.55, length(d));
    fragColor = vec4(c, 1.0);
}
)";

// FXAA-style edge smoothing: finds the local edge direction from the corners' luma and blends two
// filtered reads along it. The corners are read unfiltered (texelFetch costs a quarter of a
// filtered read on a software rasteriser); the wider second blend of full FXAA is left out: it
// costs a fifth of the frame there for a little more smoothing of long, shallow edges.
inline const char* kAntiAliasingFragment = R"(
in vec2 vUV;
uniform sampler2D uScene;
uniform vec2 uInvSize;
out vec4 fragColor;
const float REDUCE_MIN = 1.0 / 128.0;
const float REDUCE_MUL = 1.0 / 8.0;
const float SPAN_MAX = 8.0;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 last = textureSize(uScene, 0) - 1;
    ivec2 p = clamp(ivec2(vUV / uInvSize), ivec2(0), last);
    float lNW = luma(texelFetch(uScene, clamp(p + ivec2(-1, -1), ivec2(0), last), 0).rgb);
    float lNE = luma(texelFetch(uScene, clamp(p + ivec2(1, -1), ivec2(0), last), 0).rgb);
    float lSW = luma(texelFetch(uScene, clamp(p + ivec2(-1, 1), ivec2(0), last), 0).rgb);
    float lSE = luma(texelFetch(uScene, clamp(p + ivec2(1, 1), ivec2(0), last), 0).rgb);
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.25 * REDUCE_MUL, REDUCE_MIN);
    float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcpMin, vec2(-SPAN_MAX), vec2(SPAN_MAX)) * uInvSize;
    vec3 c = 0.5 * (texture(uScene, vUV + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uScene, vUV + dir * (2.0 / 3.0 - 0.5)).rgb);
    fragColor = vec4(c, 1.0);
}
)";

// Soft round camera-facing particles.
inline const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aAlpha;
uniform mat4 uViewProj;
out vec2 vCorner;
out float vAlpha;
void main() {
    vCorner = aCorner;
    vAlpha = aAlpha;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
inline const char* kParticleFragment = R"(
in vec2 vCorner;
in float vAlpha;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    fragColor = vec4(uColor.rgb, uColor.a * vAlpha * smoothstep(1.0, 0.2, r));
}
)";

// Coloured lines (the collider debug view).
inline const char* kLineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
inline const char* kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The UI canvas: screen-pixel quads tinted by colour, alpha from a one-channel mask.
inline const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
inline const char* kUiFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUV).r);
}
)";
