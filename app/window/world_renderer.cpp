#include "app/window/world_renderer.h"

namespace th {

bool WorldRenderer::init(const std::string&, const RenderQuality&, std::string&) { return true; }
void WorldRenderer::prepare(Runtime&, FrameView&) {}
void WorldRenderer::draw(Runtime&, const FrameView& view) {
    glClearColor(view.fogColor.r, view.fogColor.g, view.fogColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace th
