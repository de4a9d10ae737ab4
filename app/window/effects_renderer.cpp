#include "app/window/effects_renderer.h"

namespace th {

// Every effect is made in its shaders: there is nothing to load from the content folder.
bool EffectsRenderer::init(const std::string&, const RenderQuality&, std::string& error) {
    return particles_.init(error) && lens_.init(error);
}

void EffectsRenderer::drawParticles(Runtime& runtime, const FrameView& view) { particles_.draw(runtime, view); }

void EffectsRenderer::drawLens(Runtime& runtime, const FrameView& view) { lens_.draw(runtime, view); }

}  // namespace th
