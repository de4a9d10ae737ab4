#pragma once
// The sky of a scene: a tint, an exposure and named float properties such as "_Rotation", which the
// sky rotators turn. A scene points at its sky through Scene::sky; levels may swap it.
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/visual/material_properties.h"

namespace th {

class SkyMaterial : public Component {
public:
    static void registerType();

    Color tint{0.5f, 0.5f, 0.5f, 1};
    float exposure = 1.0f;

    void setFloat(const std::string& name, float value) { properties_.setFloat(name, value); }
    float getFloat(const std::string& name) const { return properties_.getFloat(name); }
    bool hasFloat(const std::string& name) const { return properties_.hasFloat(name); }
    // The operation scripts and bindings call.
    void SetFloat(const std::string& name, float value) { setFloat(name, value); }

    bool getNamed(std::string_view name, OpArg& out) const { return properties_.getNamed(name, out); }
    bool setNamed(std::string_view name, const OpArg& in) { return properties_.setNamed(name, in); }

private:
    MaterialProperties properties_;
};

}  // namespace th
