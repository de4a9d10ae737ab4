#include "app/window/effects_renderer.h"

namespace th {

bool EffectsRenderer::init(const std::string&, const RenderQuality&, std::string&) { return true; }
void EffectsRenderer::drawParticles(Runtime&, const FrameView&) {}
void EffectsRenderer::drawLens(Runtime&, const FrameView&) {}

}  // namespace th
