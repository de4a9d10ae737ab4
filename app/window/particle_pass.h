#pragma once
// Every live emitter's particles in the world as camera-facing sprites, in one instanced draw: soft
// puffs, mud clods, rain streaks, snow flakes, glowing fireflies and firework sparks. They are tested
// against the world's depth without writing it, fogged as the world is, and blended premultiplied so
// that see-through and glowing particles share the draw.
#include <string>
#include <vector>

#include "app/window/frame_view.h"
#include "app/window/gl_program.h"
#include "app/window/sprite_stream.h"

namespace th {

class ParticleEmitter;
class Runtime;

class ParticlePass {
public:
    bool init(std::string& error);
    void draw(Runtime& runtime, const FrameView& view);

private:
    void addEmitter(const ParticleEmitter& emitter, const FrameView& view);

    GlProgram program_;
    SpriteStream stream_;
    std::vector<SpriteInstance> sprites_;  // kept between frames: refilled, never reallocated once grown
};

}  // namespace th
