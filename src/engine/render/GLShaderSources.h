/*
 * Supplies the GLSL text for lit meshes, depth-only drawing, the sky, plain coloured geometry and
 * particles. kCommon declares the camera, sky, sun and fog uniforms and the helper functions;
 * stages that use them do not declare them again, so kCommon must stand ahead of those stages in
 * the compiled text. Vertex stages hand world positions on, since fog depends on the distance from
 * the camera. Attribute locations are fixed in the text, and the vertex layouts bound for drawing
 * have to match them.
 */
#pragma once
// GLSL sources of the GL renderer, written in the common subset of GLSL ES 3.00 and
// GLSL 3.30; the renderer prefixes the #version line (and precisions on ES).
// Colours arrive as display colours and are lit in linear space: sRGB in with a 2.2
// power, lit, fogged towards the sky behind the fragment, and back to display out.
namespace engine::glsl {

// Shared by every shader that shows the sky or fogs: uniforms and helpers.
inline constexpr const char* kCommon = R"(
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform vec4 uFog;          // start, end, on (1/0), unused

vec3 SrgbToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
// Linear light to display, with a soft shoulder above 0.8 so bright sunlit faces keep
// their hue instead of clipping to white.
vec3 LinearToSrgb(vec3 c) {
    c = max(c, vec3(0.0));
    vec3 over = max(c - 0.8, vec3(0.0));
    c = min(c, vec3(0.8)) + 0.2 * (1.0 - exp(-over / 0.2));
    return pow(c, vec3(1.0 / 2.2));
}

// Sky along direction d: horizon to zenith above, horizon to ground below, with a glow
// around the sun (and the sun's disc when disc > 0).
vec3 SkyColor(vec3 d, float disc) {
    float y = d.y;
    vec3 c = y >= 0.0 ? mix(uSkyHorizon, uSkyZenith, pow(clamp(y, 0.0, 1.0), 0.5))
                      : mix(uSkyHorizon, uSkyGround, pow(clamp(-y * 4.0, 0.0, 1.0), 0.7));
    float s = max(dot(d, uToSun), 0.0);
    float glow = uSunSize > 0.0 ? 0.18 * pow(s, 8.0 / uSunSize) + 0.25 * pow(s, 64.0 / uSunSize) : 0.0;
    float cosDisc = cos(0.02 * uSunSize);
    float sunDisc = uSunSize > 0.0 ? disc * smoothstep(cosDisc - 0.00015, cosDisc + 0.00015, s) : 0.0;
    return c + uSunColor * (glow + 4.0 * sunDisc);
}

vec3 ApplyFog(vec3 color, vec3 worldPos) {
    if (uFog.z < 0.5) return color;
    vec3 d = worldPos - uCameraPos;
    float dist = length(d);
    float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.01), 0.0, 1.0);
    f = 1.0 - (1.0 - f) * (1.0 - f);
    return mix(color, SkyColor(d / max(dist, 1e-4), 0.0), f);
}
)";

// The model matrix arrives as four column attributes, next to a colour and an emission value. For
// the normal, take scale (2, 1, 1) and normal (1, 1, 0): s2 is (4, 1, 1), the division gives
// (0.25, 1, 0) and m turns that into (0.5, 1, 0), tilted away from the stretched axis as it should
// be. The result is not unit length, so the fragment stage normalizes it. The 1e-12 floor avoids a
// division by zero when an axis is scaled to nothing.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aVertexColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aEmission;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 wp = model * vec4(aPosition, 1.0);
    vWorldPos = wp.xyz;
    // Inverse transpose of a rotation-and-scale matrix: M scaled by 1 / scale^2 per axis
    // (cheaper than inverse(), exact without shear).
    mat3 m = mat3(model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-12)));
    vColor = aColor * aVertexColor;
    vEmission = aEmission;
    gl_Position = uViewProj * wp;
}
)";

// Emission alpha carries flags, rounded to an integer: bit 1 receives shadows, bit 2 skips
// lighting, and with 3 the unlit branch wins. Cascades lie side by side in one map, so with two of
// them tile is 0.5 and the second covers u from 0.5 to 1. Clamping uv two texels inside the tile
// keeps the filter, whose taps sit 1.2 texels out, from reading the neighbouring cascade. Zero
// cascades must return before tile divides by the count. Shadows fade over the last fifth of their
// distance: at 50, from 40 to 50.
inline constexpr const char* kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
out vec4 fragColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix0;
uniform mat4 uShadowMatrix1;
uniform vec4 uShadowParams;    // cascades, strength, soft (1/0), distance
uniform vec2 uCascadeSplit;    // end of cascade 0, end of cascade 1
uniform vec2 uDepthBias;       // per cascade, in shadow-map depth units
uniform vec2 uNormalBias;      // per cascade, world units
uniform vec2 uShadowTexel;     // 1 / shadow map size

float Shadow(vec3 wp, vec3 n) {
    if (uShadowParams.x < 0.5) return 1.0;
    float viewDepth = dot(wp - uCameraPos, uCameraForward);
    if (viewDepth > uShadowParams.w) return 1.0;
    bool second = uShadowParams.x > 1.5 && viewDepth > uCascadeSplit.x;
    float ci = second ? 1.0 : 0.0;
    vec3 p = wp + n * (second ? uNormalBias.y : uNormalBias.x);
    vec4 sc = (second ? uShadowMatrix1 : uShadowMatrix0) * vec4(p, 1.0);
    float depth = sc.z - (second ? uDepthBias.y : uDepthBias.x);
    float tile = 1.0 / uShadowParams.x;
    vec2 uv = vec2(clamp(sc.x, ci * tile + 2.0 * uShadowTexel.x, (ci + 1.0) * tile - 2.0 * uShadowTexel.x),
                   clamp(sc.y, 2.0 * uShadowTexel.y, 1.0 - 2.0 * uShadowTexel.y));
    float s = 0.0;
    if (uShadowParams.z > 0.5) {
        // 3 x 3 taps over hardware-filtered 2 x 2 compares: soft, even edges.
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                s += texture(uShadowMap, vec3(uv + vec2(float(x), float(y)) * 1.2 * uShadowTexel, depth));
        s *= 1.0 / 9.0;
    } else {
        s = texture(uShadowMap, vec3(uv, depth));
    }
    // Outside the map's depth range nothing was drawn that could shadow.
    if (sc.z >= 1.0) s = 1.0;
    float fade = smoothstep(uShadowParams.w * 0.8, uShadowParams.w, viewDepth);
    return mix(s, 1.0, fade);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 albedo = SrgbToLinear(vColor.rgb);
    int flags = int(vEmission.a + 0.5);
    vec3 color;
    if ((flags & 2) != 0) {
        color = albedo;
    } else {
        float ndl = max(dot(n, uToSun), 0.0);
        float sh = (flags & 1) != 0 && ndl > 0.0 ? Shadow(vWorldPos, n) : 1.0;
        sh = mix(1.0, sh, uShadowParams.y);
        vec3 hemi = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        color = albedo * (hemi + uSunColor * ndl * sh);
    }
    color += SrgbToLinear(vEmission.rgb);
    color = ApplyFog(color, vWorldPos);
    fragColor = vec4(LinearToSrgb(color), vColor.a);
}
)";

// Uses the same locations for position and model matrix as kLitVertex, so a vertex layout made for
// lit meshes fits here too; normals and colours are simply not read.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// Depth comes from gl_Position without any help, so the stage has no colour to write.
inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), one triangle
// that covers the whole screen without a diagonal seam. Its depth is the middle of the clip range,
// not the far plane, so draw order or depth state has to keep it behind the scene.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Finds the view ray by unprojecting the pixel at the near and far ends of clip space and
// subtracting. Both points need the division by w before they can be compared. The disc argument
// is 1.0 here, while ApplyFog passes 0.0, so fogged objects take on the sky's glow but never show
// the sun's disc.
inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    fragColor = vec4(LinearToSrgb(SkyColor(d, 1.0)), 1.0);
}
)";

// Positions are already in world space, so there is no model matrix. Location 1 is a colour here
// but a normal in kLitVertex, so the two stages cannot share a vertex layout.
inline constexpr const char* kColorVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec4 vColor;
void main() {
    vWorldPos = aPosition;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Even without fog the trip through linear space is not neutral for bright colours: a channel of
// 1.0 passes the shoulder as about 0.926 and is shown as about 0.966. Linear values up to 0.8 come
// back unchanged.
inline constexpr const char* kColorFragment = R"(
in vec3 vWorldPos;
in vec4 vColor;
out vec4 fragColor;
uniform float uUseFog;
void main() {
    vec3 c = SrgbToLinear(vColor.rgb);
    if (uUseFog > 0.5) c = ApplyFog(c, vWorldPos);
    fragColor = vec4(LinearToSrgb(c), vColor.a);
}
)";

// Expects six vertices per particle, with the attributes advancing once per particle. The quad
// turns about its axis to face the camera. A moving particle with a stretch factor is lengthened
// along its velocity: size 0.2, speed 3 and stretch 0.1 give a half length of 0.1 + 0.15 = 0.25.
// Otherwise the axis is the up direction as seen by the camera; looking almost straight up or down
// switches to Z, because the cross product with Y would vanish. Lighting is one flat value, as a
// billboard has no surface normal.
inline constexpr const char* kParticleVertex = R"(
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aVelStretch;
uniform mat4 uViewProj;
uniform vec3 uAmbientSky;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorldPos;
out vec3 vLight;
void main() {
    // Two triangles of a quad from the vertex index; corners in -1..1.
    int i = gl_VertexID;
    vec2 corner = vec2((i == 1 || i == 2 || i == 4) ? 1.0 : -1.0, (i == 2 || i == 4 || i == 5) ? 1.0 : -1.0);
    vec3 center = aPosSize.xyz;
    vec3 toCam = normalize(uCameraPos - center);
    vec3 axis;
    float halfLen = aPosSize.w * 0.5;
    vec3 v = aVelStretch.xyz;
    if (aVelStretch.w > 0.0 && dot(v, v) > 1e-6) {
        axis = normalize(v);
        halfLen += length(v) * aVelStretch.w * 0.5;
    } else {
        vec3 up = abs(toCam.y) > 0.99 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0);
        axis = normalize(cross(cross(toCam, up), toCam));
    }
    vec3 side = normalize(cross(axis, toCam));
    vec3 wp = center + side * corner.x * aPosSize.w * 0.5 + axis * corner.y * halfLen;
    vUv = corner;
    vColor = aColor;
    vWorldPos = wp;
    vLight = uAmbientSky + uSunColor * 0.6;
    gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

// Cuts a soft disc out of the quad: full alpha up to radius 0.55, fading to nothing at 1, so the
// corners are discarded. The additive form skips scene light and outputs colour already multiplied
// by alpha, the other form leaves it unmultiplied, so the blend state has to suit the form in use.
inline constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
in vec3 vLight;
out vec4 fragColor;
uniform float uAdditive;
void main() {
    float r = length(vUv);
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a <= 0.002) discard;
    vec3 c = SrgbToLinear(vColor.rgb);
    if (uAdditive < 0.5) c *= vLight;
    c = ApplyFog(c, vWorldPos);
    fragColor = uAdditive > 0.5 ? vec4(LinearToSrgb(c) * a, a) : vec4(LinearToSrgb(c), a);
}
)";

}  // namespace engine::glsl
