#pragma once
// A simple solid drawn in the world: its shape, its material colour, emission and texture offset, and
// further named material properties. "_Color" and "_EmissionColor" are the colour and emissionColor
// fields themselves, so code that sets a material colour by name and code that sets the field agree.
// Shapes are unit solids centred on the object and scaled with it: a 1 m cube, a sphere 1 m across, a
// capsule and a cylinder 1 m across and 1 m tall along y, a 1 m square plane facing up. A collider of
// size 1 (radius 0.5, height 1) on the same object fits the drawn solid.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/visual/material_properties.h"

namespace th {

enum class MeshShapeKind : int32_t { Box, Sphere, Capsule, Cylinder, Plane };

class MeshRenderer : public Component {
public:
    static void registerType();

    MeshShapeKind shape = MeshShapeKind::Box;
    Color color{1, 1, 1, 1};
    Color emissionColor{0, 0, 0, 1};
    Vec2 textureOffset{0, 0};

    void setColor(std::string_view name, Color value);
    Color getColor(std::string_view name) const;
    void setFloat(std::string_view name, float value) { properties_.setFloat(name, value); }
    float getFloat(std::string_view name) const { return properties_.getFloat(name); }
    void SetFloat(const std::string& name, float value) { setFloat(name, value); }

    bool getNamed(std::string_view name, OpArg& out) const { return properties_.getNamed(name, out); }
    bool setNamed(std::string_view name, const OpArg& in) { return properties_.setNamed(name, in); }

private:
    MaterialProperties properties_;
};

}  // namespace th
