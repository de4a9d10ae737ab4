#include "platform/visual/mesh_renderer.h"

namespace th {

void MeshRenderer::setColor(std::string_view name, Color value) {
    if (name == "_Color")
        color = value;
    else if (name == "_EmissionColor")
        emissionColor = value;
    else
        properties_.setColor(name, value);
}

Color MeshRenderer::getColor(std::string_view name) const {
    if (name == "_Color") return color;
    if (name == "_EmissionColor") return emissionColor;
    return properties_.getColor(name, Color{0, 0, 0, 0});
}

}  // namespace th
