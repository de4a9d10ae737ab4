/*
 * Routes material colours by name either to the renderer's own fields or to its property store,
 * and registers both with reflection.
 */
#include "platform/visual/mesh_renderer.h"

#include "platform/core/reflection.h"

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
    // An unset name reads as transparent black, the same as one set to that; getColor alone can't
    // tell them apart.
    return properties_.getColor(name, Color{0, 0, 0, 0});
}

void MeshRenderer::registerType() {
    registerEnum<MeshShapeKind>("MeshShapeKind",
                                {{"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4}});
    // Named values cover the stored floats only; "_Color" and "_EmissionColor" are registered as
    // fields.
    registerComponent<MeshRenderer>("MeshRenderer")
        .field("shape", &MeshRenderer::shape)
        .field("color", &MeshRenderer::color)
        .field("emissionColor", &MeshRenderer::emissionColor)
        .field("textureOffset", &MeshRenderer::textureOffset)
        .op("SetFloat", &MeshRenderer::SetFloat)
        .namedValues(&MeshRenderer::getNamed, &MeshRenderer::setNamed);
}

}  // namespace th
