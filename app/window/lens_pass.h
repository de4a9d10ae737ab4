#pragma once
// What sits on the camera's lens, over the world and under the UI: rain drops (the rain-on-lens
// emitter's particles, and a rain drop effect while it plays), mud splats dripping while the mud drop
// effect plays, and frost creeping in from the edges with ice crystals on it while the frost-on-lens
// emitter is shown. All of it is laid out from seeds and times alone, in one instanced draw.
#include <array>
#include <string>
#include <vector>

#include "app/window/frame_view.h"
#include "app/window/gl_program.h"
#include "app/window/sprite_stream.h"

namespace th {

class ParticleEmitter;
class ScreenDropEffect;

// Sprites of each kind the lens shows (drops, trails, splats, crystals, frost bands).
constexpr int kLensKinds = 5;
using LensLists = std::array<std::vector<SpriteInstance>, kLensKinds>;

class LensPass {
public:
    bool init(std::string& error);
    void draw(const FrameView& view);

private:
    void addRainEmitter(const ParticleEmitter& emitter, float aspect);
    void addFrostEmitter(const ParticleEmitter& emitter, float aspect);
    void addDropEffect(const ScreenDropEffect& effect, float aspect);

    std::array<GlProgram, kLensKinds> programs_;
    SpriteStream stream_;
    GlTexture frost_;  // the frost field, see bakeFrostField
    LensLists lists_;
    std::vector<SpriteInstance> all_;  // the lists one after another, as uploaded
};

}  // namespace th
