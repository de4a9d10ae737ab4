#pragma once
// Every live emitter's particles in the world as camera-facing sprites, in one instanced draw: soft
// puffs, mud clods, rain streaks, snow flakes, glowing fireflies and firework sparks. They are tested
// against the world's depth without writing it, fogged as the world is, and blended premultiplied so
// that see-through and glowing particles share the draw.
#include <array>
#include <string>
#include <vector>

#include "app/window/frame_view.h"
#include "app/window/gl_program.h"
#include "app/window/sprite_stream.h"

namespace th {

class ParticleEmitter;

// Sprite shapes, each with a program of its own: puffs, streaks, glows, sparks, clods, flakes.
constexpr int kParticleShapes = 6;

class ParticlePass {
public:
    bool init(std::string& error);
    void draw(const FrameView& view);

private:
    void addEmitter(const ParticleEmitter& emitter, const FrameView& view);

    std::array<GlProgram, kParticleShapes> programs_;
    SpriteStream stream_;
    // Kept between frames: refilled, never reallocated once grown.
    std::array<std::vector<SpriteInstance>, kParticleShapes> lists_;
    std::vector<SpriteInstance> all_;  // the lists one after another, as uploaded
};

}  // namespace th
