#include "app/window/world_shaders.h"

#include <string>

namespace th {

#define TH_GLSL_HEADER "#version 330 core\n#define MAX_LIGHTS 8\n"

// Shared by the lit fragment shaders.
#define TH_LIGHTING                                                                                   \
    "uniform vec3 uCameraPos;\n"                                                                      \
    "uniform vec3 uSunDir;\n"                                                                         \
    "uniform vec3 uSunColor;\n"                                                                       \
    "uniform vec3 uAmbientSky;\n"                                                                     \
    "uniform vec3 uAmbientGround;\n"                                                                  \
    "uniform vec3 uFogColor;\n"                                                                       \
    "uniform float uFogDensity;\n"                                                                    \
    "uniform int uLightCount;\n"                                                                      \
    "uniform vec4 uLightPos[MAX_LIGHTS];\n"   /* xyz, range */                                        \
    "uniform vec4 uLightColor[MAX_LIGHTS];\n" /* rgb × intensity */                                   \
    "uniform int uShadowOn;\n"                                                                        \
    "uniform mat4 uShadowVP;\n"                                                                       \
    "uniform sampler2DShadow uShadowMap;\n"                                                           \
    "float sunShadow(vec3 p, float ndl) {\n"                                                          \
    "    if (uShadowOn == 0) return 1.0;\n"                                                           \
    "    vec4 s = uShadowVP * vec4(p, 1.0);\n"                                                        \
    "    vec3 c = s.xyz / s.w * 0.5 + 0.5;\n"                                                         \
    "    vec2 edge = abs(c.xy - 0.5);\n"                                                              \
    "    if (max(edge.x, edge.y) > 0.5 || c.z > 1.0) return 1.0;\n"                                   \
    "    float bias = 0.0015 + 0.003 * (1.0 - ndl);\n"                                                \
    "    float lit = texture(uShadowMap, vec3(c.xy, c.z - bias));\n"                                  \
    "    float fade = smoothstep(0.4, 0.5, max(edge.x, edge.y));\n"                                   \
    "    return mix(lit, 1.0, fade);\n"                                                               \
    "}\n"                                                                                             \
    "vec3 lightSurface(vec3 albedo, vec3 n, vec3 p, float shine, float specular) {\n"                 \
    "    vec3 v = normalize(uCameraPos - p);\n"                                                       \
    "    float ndl = max(dot(n, uSunDir), 0.0);\n"                                                    \
    "    float sh = ndl > 0.0 ? sunShadow(p, ndl) : 0.0;\n"                                           \
    "    vec3 h = normalize(uSunDir + v);\n"                                                          \
    "    float spec = pow(max(dot(n, h), 0.0), shine) * specular * ndl * sh;\n"                      \
    "    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);\n"                         \
    "    vec3 c = albedo * (ambient + uSunColor * (ndl * sh)) + uSunColor * spec;\n"                  \
    "    for (int i = 0; i < uLightCount; ++i) {\n"                                                   \
    "        vec3 d = uLightPos[i].xyz - p;\n"                                                        \
    "        float dist = length(d);\n"                                                               \
    "        float att = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);\n"                             \
    "        att *= att;\n"                                                                           \
    "        float nl = max(dot(n, d / max(dist, 1e-3)), 0.0) * 0.85 + 0.15;\n"                       \
    "        c += albedo * uLightColor[i].rgb * (att * nl);\n"                                        \
    "    }\n"                                                                                         \
    "    return c;\n"                                                                                 \
    "}\n"                                                                                             \
    "vec3 applyFog(vec3 c, vec3 p) {\n"                                                               \
    "    float d = length(p - uCameraPos) * uFogDensity;\n"                                           \
    "    return mix(uFogColor, c, exp(-d * d));\n"                                                    \
    "}\n"

// Per instance: the rows of the object's world matrix, its colour, its emission and its texture offset.
const char* const kSolidVertexShader = TH_GLSL_HEADER R"(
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
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
    mat4 model = transpose(mat4(iRow0, iRow1, iRow2, vec4(0, 0, 0, 1)));
    vec4 world = model * vec4(aPos, 1.0);
    // The cofactors of the model's 3×3: the inverse transpose up to scale, without an inverse.
    vec3 a = model[0].xyz, b = model[1].xyz, c = model[2].xyz;
    vNormal = aNormal.x * cross(b, c) + aNormal.y * cross(c, a) + aNormal.z * cross(a, b);
    vWorld = world.xyz;
    // Texture space in metres along the solid's larger faces, so a stretched box keeps square grain.
    vec3 s = vec3(length(a), length(b), length(c));
    vUv = aUv * vec2(max(s.x, s.z), max(s.y, min(s.x, s.z))) * 0.5 + iExtra.xy;
    vColor = iColor;
    vEmission = iEmission.rgb;
    gl_Position = uViewProj * world;
}
)";

const char* const kSolidFragmentShader = TH_GLSL_HEADER TH_LIGHTING R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec3 vEmission;
uniform sampler2D uDetail;
uniform int uDetailOn;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float grain = uDetailOn != 0 ? texture(uDetail, vUv).r * 0.3 + 0.85 : 1.0;
    vec3 albedo = vColor.rgb * grain;
    vec3 c = lightSurface(albedo, n, vWorld, 24.0, 0.25) + vEmission;
    fragColor = vec4(applyFog(c, vWorld), vColor.a);
}
)";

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

const char* const kShadowFragmentShader = TH_GLSL_HEADER R"(
void main() {}
)";

// Per vertex: position, normal and the shares of dirt road, mud, snow and rock (grass takes the rest).
const char* const kTerrainVertexShader = TH_GLSL_HEADER R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aSurface;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vSurface;
void main() {
    vWorld = aPos;
    vNormal = aNormal;
    vSurface = aSurface;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kTerrainFragmentShader = TH_GLSL_HEADER TH_LIGHTING R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vSurface;
uniform sampler2DArray uGround;  // layers: dirt road, mud, snow, rock, grass
uniform int uGroundTextured;
uniform vec3 uFlat[5];           // the same, flat, when the textures are missing
out vec4 fragColor;
vec3 layer(int i, vec2 uv) {
    return uGroundTextured != 0 ? texture(uGround, vec3(uv, float(i))).rgb : uFlat[i];
}
void main() {
    vec3 n = normalize(vNormal);
    vec2 uv = vWorld.xz * 0.25;
    vec4 w = clamp(vSurface, 0.0, 1.0);
    float grass = clamp(1.0 - w.x - w.y - w.z - w.w, 0.0, 1.0);
    // Only the layers that show here are read: most of the ground is one or two.
    vec3 albedo = vec3(0.0);
    if (w.x > 0.02) albedo += w.x * layer(0, uv);
    if (w.y > 0.02) albedo += w.y * layer(1, uv * 0.8);
    if (w.z > 0.02) albedo += w.z * layer(2, uv * 0.5);
    if (w.w > 0.02) albedo += w.w * layer(3, uv * 0.5);
    if (grass > 0.02) albedo += grass * layer(4, uv);
    float wet = w.y;  // mud glistens
    vec3 c = lightSurface(albedo, n, vWorld, 16.0 + 32.0 * wet, 0.04 + 0.3 * wet + 0.15 * w.z);
    fragColor = vec4(applyFog(c, vWorld), 1.0);
}
)";

// A full-screen triangle: each corner carries its view ray, which runs linearly across the screen.
const char* const kSkyVertexShader = TH_GLSL_HEADER R"(
uniform vec3 uRight;    // camera right × tan(half horizontal view)
uniform vec3 uUp;       // camera up × tan(half vertical view)
uniform vec3 uForward;  // camera forward
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vRay = uForward + uRight * p.x + uUp * p.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragmentShader = TH_GLSL_HEADER R"(
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGroundColor;
uniform vec3 uSunDir;      // the sky's own sun, turned with the sky
uniform vec3 uSunColor;
uniform float uCloudCover;
uniform vec3 uCloudColor;
uniform vec2 uCloudDrift;
uniform mat2 uTurn;        // the sky's rotation about y
uniform sampler2D uClouds;
uniform int uCloudsOn;
uniform vec3 uFogColor;
uniform float uStars;
out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
    vec3 d = normalize(vRay);
    float up = d.y;
    vec3 c = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.55));
    // A band of haze at the horizon, melting into the fog the ground fades into.
    c = mix(c, uFogColor, exp(-abs(up) * 14.0) * 0.8);
    if (up < 0.0) c = mix(c, uGroundColor, clamp(-up * 6.0, 0.0, 1.0));
    float sd = max(dot(d, uSunDir), 0.0);
    c += uSunColor * (pow(sd, 8.0) * 0.25 + pow(sd, 64.0) * 0.5);
    c += uSunColor * smoothstep(0.9993, 0.9996, sd) * 2.0;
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
            vec3 lit = uCloudColor * (0.8 + 0.35 * pow(sd, 4.0));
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
