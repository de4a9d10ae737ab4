#pragma once
// The GLSL of the world pass. Every lit shader shares one lighting block (sun with its shadow,
// hemispheric ambient, a little specular, the nearest point lights, distance fog), so the terrain and
// the solids sit in the same light.
namespace th {

constexpr int kMaxPointLights = 8;

extern const char* const kSolidVertexShader;
extern const char* const kSolidFragmentShader;
extern const char* const kSolidShadowVertexShader;
extern const char* const kShadowFragmentShader;
extern const char* const kTerrainVertexShader;
extern const char* const kTerrainFragmentShader;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;
extern const char* const kSpriteVertexShader;
extern const char* const kSpriteFragmentShader;

}  // namespace th
