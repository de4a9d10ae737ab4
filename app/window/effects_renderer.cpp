#include "app/window/effects_renderer.h"

namespace th {

// Every effect is made in its shaders: there is nothing to load from the content folder.
bool EffectsRenderer::init(const std::string&, const RenderQuality&, std::string& error) {
    return particles_.init(error) && lens_.init(error);
}

void EffectsRenderer::drawParticles(const FrameView& view) { particles_.draw(view); }

void EffectsRenderer::drawLens(const FrameView& view) { lens_.draw(view); }

}  // namespace th
