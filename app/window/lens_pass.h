#pragma once
// What sits on the camera's lens, over the world and under the UI: rain drops (the rain-on-lens
// emitter's particles, and a rain drop effect while it plays), mud splats dripping while the mud drop
// effect plays, and frost creeping in from the edges with ice crystals on it while the frost-on-lens
// emitter is shown. All of it is laid out from seeds and times alone, in one instanced draw.
#include <string>
#include <vector>

#include "app/window/frame_view.h"
#include "app/window/gl_program.h"
#include "app/window/sprite_stream.h"

namespace th {

class ParticleEmitter;
class Runtime;
class ScreenDropEffect;

class LensPass {
public:
    bool init(std::string& error);
    void draw(Runtime& runtime, const FrameView& view);

private:
    void addRainEmitter(const ParticleEmitter& emitter, float aspect);
    void addFrostEmitter(const ParticleEmitter& emitter, float aspect);
    void addDropEffect(const ScreenDropEffect& effect, float aspect);

    GlProgram program_;
    SpriteStream stream_;
    std::vector<SpriteInstance> back_;   // frost, drawn first
    std::vector<SpriteInstance> front_;  // drops and splats over it
};

}  // namespace th
