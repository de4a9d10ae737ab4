#pragma once
// The world pass: sky, sun and shadows, fog, the terrain, every MeshRenderer solid, sprites and lights.
#include <memory>
#include <string>
#include <vector>

#include "app/window/frame_view.h"
#include "app/window/shadow_map.h"
#include "app/window/sky_dome.h"
#include "app/window/solid_batches.h"
#include "app/window/sprite_batch.h"
#include "app/window/terrain_renderer.h"
#include "app/window/world_lighting.h"
#include "app/window/world_textures.h"

namespace th {

class Runtime;
class MeshRenderer;
class Light;
class SpriteRenderer;
class Terrain;

class WorldRenderer {
public:
    bool init(const std::string& contentDir, const RenderQuality& quality, std::string& error);
    // Fills the frame's light, fog and shadow map from the scene (sun, sky, lights).
    void prepare(Runtime& runtime, FrameView& view);
    // Clears the frame and draws the sky and the world; without a camera, the sky's colour only.
    void draw(Runtime& runtime, const FrameView& view);

private:
    void renderShadows(FrameView& view);

    WorldLighting lighting_;
    WorldTextures textures_;
    SkyDome sky_;
    TerrainRenderer terrain_;
    SolidBatches solids_;
    SpriteBatch sprites_;
    ShadowMap shadow_;
    bool shadowsOn_ = false;
};

}  // namespace th
