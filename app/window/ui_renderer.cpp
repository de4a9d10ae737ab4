#include "app/window/ui_renderer.h"

namespace th {

bool UiRenderer::init(const std::string&, std::string&) { return true; }
void UiRenderer::draw(Runtime&, const FrameView&) {}

}  // namespace th
