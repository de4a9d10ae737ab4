#pragma once
// The world pass: sky, sun and shadows, fog, the terrain, every MeshRenderer solid, sprites and lights.
#include <string>

#include "app/window/frame_view.h"

namespace th {

class Runtime;

class WorldRenderer {
public:
    bool init(const std::string& contentDir, const RenderQuality& quality, std::string& error);
    // Fills the frame's light, fog and shadow map from the scene (sun, sky, lights).
    void prepare(Runtime& runtime, FrameView& view);
    // Clears the frame and draws the sky and the world; without a camera, the sky's colour only.
    void draw(Runtime& runtime, const FrameView& view);
};

}  // namespace th
