/*
 * Holds the world's GLSL 3.30 sources as string constants, each joined at compile time from the
 * shared header, a lighting block where the shader is lit, and the shader's own text. In the solid
 * and terrain programs the vertex shader calls lightVertex, which fills vAmbient, vSun, vSpec,
 * vShadow and vFog; the rasteriser interpolates them and finishLight reads them in the fragment
 * shader to combine light, shadow and fog. Those varyings are declared once in each lighting
 * macro, so a change to one block has to be matched in the other. The shadow, sky and sprite
 * shaders take only the header.
 */
#include "app/window/world_shaders.h"

#include <string>

namespace th {

// GLSL wants #version ahead of everything but comments and white space, so this literal has to
// come first in each shader that uses it. MAX_LIGHTS sizes uLightPos and uLightColor and has to
// stay equal to kMaxPointLights in the header. The loop in lightVertex runs to uLightCount without
// a clamp, so the caller must keep that count between 0 and 8. Each light's range, in uLightPos.w,
// divides the distance and must be above zero: a lamp of range 20 seen from 10 away gives att =
// 0.5, squared to a quarter of its strength.
#define TH_GLSL_HEADER "#version 330 core\n#define MAX_LIGHTS 8\n"

// The world is lit at its vertices: the sun's light, the ambient, the lamps and the fog are worked out
// per corner and run across the triangles, so each pixel only reads its textures and the shadow. The
// shadow's coordinates run linearly across a triangle (the sun's projection is orthographic), so they
// too come from the corners.
#define TH_LIGHT_VERTEX                                                                                \
    "uniform vec3 uCameraPos;\n"                                                                       \
    "uniform vec3 uSunDir;\n"                                                                          \
    "uniform vec3 uSunColor;\n"                                                                        \
    "uniform vec3 uAmbientSky;\n"                                                                      \
    "uniform vec3 uAmbientGround;\n"                                                                   \
    "uniform float uFogDensity;\n"                                                                     \
    "uniform int uLightCount;\n"                                                                       \
    "uniform vec4 uLightPos[MAX_LIGHTS];\n"   /* xyz, range */                                         \
    "uniform vec4 uLightColor[MAX_LIGHTS];\n" /* rgb × intensity */                                    \
    "uniform mat4 uShadowVP;\n"                                                                        \
    "out vec3 vAmbient;\n"                                                                             \
    "out vec3 vSun;\n"                                                                                 \
    "out vec3 vSpec;\n"                                                                                \
    "out vec3 vShadow;\n"                                                                              \
    "out float vFog;\n"                                                                                \
    "void lightVertex(vec3 p, vec3 n, float shine, float specular) {\n"                                \
    "    float ndl = max(dot(n, uSunDir), 0.0);\n"                                                     \
    "    vec3 v = normalize(uCameraPos - p);\n"                                                        \
    "    vec3 h = normalize(uSunDir + v);\n"                                                           \
    "    vSpec = uSunColor * (pow(max(dot(n, h), 0.0), shine) * specular * ndl);\n"                   \
    "    vSun = uSunColor * ndl;\n"                                                                    \
    "    vec3 a = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);\n"                                \
    "    for (int i = 0; i < uLightCount; ++i) {\n"                                                    \
    "        vec3 d = uLightPos[i].xyz - p;\n"                                                         \
    "        float dist = length(d);\n"                                                                \
    "        float att = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);\n"                              \
    "        float nl = max(dot(n, d / max(dist, 1e-3)), 0.0) * 0.85 + 0.15;\n"                        \
    "        a += uLightColor[i].rgb * (att * att * nl);\n"                                            \
    "    }\n"                                                                                          \
    "    vAmbient = a;\n"                                                                              \
    "    vec4 s = uShadowVP * vec4(p, 1.0);\n"                                                         \
    "    vShadow = s.xyz * 0.5 + 0.5;\n"                                                               \
    "    vShadow.z -= 0.0015 + 0.003 * (1.0 - ndl);\n"                                                 \
    "    float f = length(p - uCameraPos) * uFogDensity;\n"                                            \
    "    vFog = exp(-f * f);\n"                                                                        \
    "}\n"

// sunShadow returns 1 in full sun and 0 in full shadow. The shadow fades out near the map's
// border: at vShadow.x = 0.95 the edge distance is 0.45, fade is 0.5, and a shadowed pixel comes
// out half lit. Depths of 1 and beyond, or uShadowOn = 0, push the mix to 1, yet the map is still
// sampled, so uShadowMap needs a texture unit apart from the sampler2D ones even with shadows off;
// GL refuses a draw whose samplers of different types share a unit. In finishLight the shadow dims
// sun and specular but not ambient or emission, and fog comes last, over all of them.
#define TH_LIGHT_FRAGMENT                                                                              \
    "uniform vec3 uFogColor;\n"                                                                        \
    "uniform int uShadowOn;\n"                                                                         \
    "uniform sampler2DShadow uShadowMap;\n"                                                            \
    "in vec3 vAmbient;\n"                                                                              \
    "in vec3 vSun;\n"                                                                                  \
    "in vec3 vSpec;\n"                                                                                 \
    "in vec3 vShadow;\n"                                                                               \
    "in float vFog;\n"                                                                                 \
    "float sunShadow() {\n"                                                                            \
    "    vec2 edge = abs(vShadow.xy - 0.5);\n"                                                         \
    "    float fade = smoothstep(0.4, 0.5, max(edge.x, edge.y)) + step(1.0, vShadow.z);\n"            \
    /* No branch: a software renderer runs both sides of one anyway. */                                \
    "    return mix(texture(uShadowMap, vShadow), 1.0, clamp(fade + 1.0 - float(uShadowOn), 0.0, 1.0));\n" \
    "}\n"                                                                                              \
    "vec3 finishLight(vec3 albedo, vec3 emission) {\n"                                                 \
    "    float sh = sunShadow();\n"                                                                    \
    "    vec3 c = albedo * (vAmbient + vSun * sh) + vSpec * sh + emission;\n"                          \
    "    return mix(uFogColor, c, vFog);\n"                                                            \
    "}\n"

// Per instance: the rows of the object's world matrix, its colour, its emission and its texture offset.
const char* const kSolidVertexShader = TH_GLSL_HEADER TH_LIGHT_VERTEX R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
layout(location = 8) in vec4 iExtra;
uniform mat4 uViewProj;
out vec2 vUv;
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
    mat4 model = transpose(mat4(iRow0, iRow1, iRow2, vec4(0, 0, 0, 1)));
    vec4 world = model * vec4(aPos, 1.0);
    // The cofactors of the model's 3×3: the inverse transpose up to scale, without an inverse.
    vec3 a = model[0].xyz, b = model[1].xyz, c = model[2].xyz;
    vec3 n = normalize(aNormal.x * cross(b, c) + aNormal.y * cross(c, a) + aNormal.z * cross(a, b));
    lightVertex(world.xyz, n, 24.0, 0.25);
    // Texture space in metres along the solid's larger faces, so a stretched box keeps square grain.
    vec3 s = vec3(length(a), length(b), length(c));
    vUv = aUv * vec2(max(s.x, s.z), max(s.y, min(s.x, s.z))) * 0.5 + iExtra.xy;
    vColor = iColor;
    vEmission = iEmission.rgb;
    gl_Position = uViewProj * world;
}
)";

// The detail texture's red channel becomes a brightness factor between 0.92 and 1.08: a texel of
// 0.5 gives 0.5 * 0.16 + 0.92 = 1.0 and leaves the colour as it is, so a texture that averages mid
// grey doesn't shift the overall tone. With uDetailOn at 0 the factor is 1 whatever the texture
// holds. Grain scales the albedo only, not the emission. vColor and vEmission are the same at
// every corner of an instance, hence flat, and the qualifier has to stay on both sides of the
// interface. Alpha passes through from iColor, untouched by fog.
const char* const kSolidFragmentShader = TH_GLSL_HEADER TH_LIGHT_FRAGMENT R"(
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vEmission;
uniform sampler2D uDetail;
uniform float uDetailOn;
out vec4 fragColor;
void main() {
    float grain = mix(1.0, texture(uDetail, vUv).r * 0.16 + 0.92, uDetailOn);
    fragColor = vec4(finishLight(vColor.rgb * grain, vEmission), vColor.a);
}
)";

// Draws solids into the depth map that sunShadow reads later. The locations 0, 3, 4 and 5 repeat
// those of kSolidVertexShader, so one vertex array layout can feed both; renumber them together.
// GLSL builds a mat4 from columns, so the instance's rows go in as columns and transpose puts them
// right: iRow0 = (2, 0, 0, 5) takes aPos.x = 1 to 2 * 1 + 5 = 7. For shadows to land where they
// are looked up, uViewProj in this pass has to be the same matrix the lit shaders receive as
// uShadowVP.
const char* const kSolidShadowVertexShader = TH_GLSL_HEADER R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
uniform mat4 uViewProj;
void main() {
    mat4 model = transpose(mat4(iRow0, iRow1, iRow2, vec4(0, 0, 0, 1)));
    gl_Position = uViewProj * (model * vec4(aPos, 1.0));
}
)";

// Nothing is written here because the depth pass needs no colour: the rasteriser's own depth goes
// to the depth buffer once main returns, as long as depth testing and depth writes are on. The
// empty main still has to exist for the program to link. It reads no varyings, so it fits any
// vertex shader that sets gl_Position. Leaving gl_FragDepth alone also lets the driver test depth
// before it shades.
const char* const kShadowFragmentShader = TH_GLSL_HEADER R"(
void main() {}
)";

// Per vertex: position, normal and the shares of dirt road, mud, snow and rock (grass takes the rest).
const char* const kTerrainVertexShader = TH_GLSL_HEADER TH_LIGHT_VERTEX R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;   // the ground's colour here, and how much it shines (mud, snow)
layout(location = 3) in vec4 aGrain;   // shares of the grain channels: gravel, grass, rock, mud and snow
uniform mat4 uViewProj;
out vec2 vUv;
out vec3 vColor;
out vec4 vGrain;
void main() {
    vColor = aColor.rgb;
    vGrain = aGrain;
    vUv = aPos.xz * 0.25;
    lightVertex(aPos, aNormal, 16.0 + 32.0 * aColor.a, aColor.a);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// One read of the ground's grain texture: each channel is the grain of one kind of ground, weighed by
// how much of that ground is here. A software renderer reads every texture a shader names, so the
// ground names one.
const char* const kTerrainFragmentShader = TH_GLSL_HEADER TH_LIGHT_FRAGMENT R"(
in vec2 vUv;
in vec3 vColor;
in vec4 vGrain;
uniform sampler2D uGround;
uniform float uGroundTextured;
out vec4 fragColor;
void main() {
    float grain = mix(0.5, dot(texture(uGround, vUv), vGrain), uGroundTextured);
    fragColor = vec4(finishLight(vColor * (0.55 + 0.9 * grain), vec3(0.0)), 1.0);
}
)";

// A grid of quads over the screen, made from gl_VertexID: the sky's slow changes (the gradient, the
// horizon's haze, the sun's wide glow) are worked out at its corners and run across the cells, so each
// pixel pays only for the clouds, the stars and the sun's disc.
const char* const kSkyVertexShader = TH_GLSL_HEADER R"(
uniform vec3 uRight;    // camera right × tan(half horizontal view)
uniform vec3 uUp;       // camera up × tan(half vertical view)
uniform vec3 uForward;  // camera forward
uniform ivec2 uCells;   // columns and rows of the grid
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGroundColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uFogColor;
out vec3 vRay;
out vec3 vBase;
void main() {
    const int corner[6] = int[6](0, 1, 2, 0, 2, 3);
    int cell = gl_VertexID / 6, k = corner[gl_VertexID % 6];
    ivec2 at = ivec2(cell % uCells.x + ((k == 1 || k == 2) ? 1 : 0), cell / uCells.x + (k >= 2 ? 1 : 0));
    vec2 p = vec2(at) / vec2(uCells) * 2.0 - 1.0;
    vRay = uForward + uRight * p.x + uUp * p.y;
    vec3 d = normalize(vRay);
    float up = d.y;
    vec3 c = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.55));
    // A band of haze at the horizon, melting into the fog the ground fades into.
    c = mix(c, uFogColor, exp(-abs(up) * 14.0) * 0.8);
    c = mix(c, uGroundColor, clamp(-up * 6.0, 0.0, 1.0));
    float sd = max(dot(d, uSunDir), 0.0);
    vBase = c + uSunColor * (pow(sd, 8.0) * 0.25);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// vRay arrives unnormalised because only the raw ray runs linearly across the screen; normalising
// it per pixel gives the exact direction. Repeated squaring builds sd^4, sd^16 and then sd^64 for
// the tight glow without calling pow. The disc's edge lies between cosines 0.9993 and 0.9996,
// about 2.1 and 1.6 degrees from the sun's centre. Adding 0.08 to up keeps the cloud plane finite
// near the horizon. uCloudCover must be above 0 while clouds are on, since smoothstep needs its
// first edge below its second: 0.5 gives edges 0.5 and 0.775. Clouds are mixed after the stars and
// so hide them.
const char* const kSkyFragmentShader = TH_GLSL_HEADER R"(
in vec3 vRay;
in vec3 vBase;
uniform vec3 uSunDir;      // the sky's own sun, turned with the sky
uniform vec3 uSunColor;
uniform float uCloudCover;
uniform vec3 uCloudColor;
uniform vec2 uCloudDrift;
uniform mat2 uTurn;        // the sky's rotation about y
uniform sampler2D uClouds;
uniform int uCloudsOn;
uniform float uStars;
out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
    vec3 d = normalize(vRay);
    float up = d.y;
    vec3 c = vBase;
    float sd = max(dot(d, uSunDir), 0.0);
    float sd4 = sd * sd;
    sd4 *= sd4;
    float sd16 = sd4 * sd4;
    sd16 *= sd16;
    // The tight glow and the disc change too fast across a cell to come from the corners.
    c += uSunColor * (sd16 * sd16 * sd16 * sd16 * 0.5 + smoothstep(0.9993, 0.9996, sd) * 2.0);
    vec2 turned = uTurn * d.xz;
    if (up > 0.01) {
        vec2 plane = turned / (up + 0.08);
        if (uStars > 0.0) {
            vec2 cell = floor(plane * 60.0);
            float star = step(0.9965, hash(cell)) * smoothstep(0.05, 0.3, up);
            c += vec3(star * uStars);
        }
        if (uCloudsOn != 0) {
            float k = texture(uClouds, plane * 0.18 + uCloudDrift).r;
            float k2 = texture(uClouds, plane * 0.41 - uCloudDrift * 1.7).r;
            float cloud = smoothstep(1.0 - uCloudCover, 1.0 - uCloudCover * 0.45, k * 0.7 + k2 * 0.3);
            cloud *= smoothstep(0.01, 0.2, up);
            vec3 lit = uCloudColor * (0.8 + 0.35 * sd4);
            c = mix(c, lit, cloud * 0.9);
        }
    }
    fragColor = vec4(c, 1.0);
}
)";

// A camera-facing quad per sprite: centre, half size, colour.
const char* const kSpriteVertexShader = TH_GLSL_HEADER R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentre;  // xyz, unused
layout(location = 2) in vec4 iSize;    // half width, half height
layout(location = 3) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vCorner;
out vec3 vWorld;
void main() {
    vec3 p = iCentre.xyz + uRight * (aCorner.x * iSize.x) + uUp * (aCorner.y * iSize.y);
    vColor = iColor;
    vCorner = aCorner;
    vWorld = p;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// max(e.x, e.y) measures distance from the centre in squares, so the fade follows the quad's
// outline: alpha is whole up to 0.85, half at 0.925 and gone at 1.0. Fog is worked out per pixel
// with the same falloff as lightVertex: at uFogDensity 0.01 and a distance of 100, d is 1 and
// exp(-1) leaves about 37% of the sprite's own colour. Fog changes the colour and not the alpha,
// so a distant sprite turns into a fog-coloured shape instead of vanishing. The colour isn't
// multiplied by alpha, which leaves that to the blend function.
const char* const kSpriteFragmentShader = TH_GLSL_HEADER R"(
in vec4 vColor;
in vec2 vCorner;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    // Softened corners, so a marker reads as a sign rather than a hole in the picture.
    vec2 e = abs(vCorner);
    float a = 1.0 - smoothstep(0.85, 1.0, max(e.x, e.y));
    float d = length(vWorld - uCameraPos) * uFogDensity;
    vec3 c = mix(uFogColor, vColor.rgb, exp(-d * d));
    fragColor = vec4(c, vColor.a * a);
}
)";

}  // namespace th
