#pragma once
// Named colour and float properties of a material ("_EmissionColor", "_Rotation"), shared by the mesh
// renderer and the sky. A property that was never set reads as the given default.
#include <map>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/op_arg.h"

namespace th {

class MaterialProperties {
public:
    void setFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float getFloat(std::string_view name, float fallback = 0.0f) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? fallback : it->second;
    }
    bool hasFloat(std::string_view name) const { return floats_.find(name) != floats_.end(); }

    void setColor(std::string_view name, Color value) { colors_[std::string(name)] = value; }
    Color getColor(std::string_view name, Color fallback = {}) const {
        auto it = colors_.find(name);
        return it == colors_.end() ? fallback : it->second;
    }
    bool hasColor(std::string_view name) const { return colors_.find(name) != colors_.end(); }

    // Float properties as named values: scripts and scene files read and write them by name.
    bool getNamed(std::string_view name, OpArg& out) const {
        auto it = floats_.find(name);
        if (it == floats_.end()) return false;
        out = it->second;
        return true;
    }
    bool setNamed(std::string_view name, const OpArg& in) {
        float v = 0;
        if (auto* f = std::get_if<float>(&in))
            v = *f;
        else if (auto* i = std::get_if<int32_t>(&in))
            v = static_cast<float>(*i);
        else
            return false;
        setFloat(name, v);
        return true;
    }

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace th
