#pragma once
// The audio mixer: named float parameters in decibels ("Music", "SFX") that attenuate the sources of
// the groups with those names. Parameters listed in `parameters` have a default that ClearFloat returns
// to; any other name can be set as well.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/op_arg.h"

namespace th {

struct MixerParameter {
    std::string name;
    float value = 0;  // decibels
};

class AudioMixer : public Component {
public:
    static void registerType();

    std::vector<MixerParameter> parameters;  // declared parameters and their defaults

    bool SetFloat(const std::string& name, float decibels);
    // False (and `out` untouched) for a parameter that was never declared nor set.
    bool GetFloat(const std::string& name, float& out) const;
    // Back to the declared default; an undeclared parameter is forgotten.
    bool ClearFloat(const std::string& name);

    // Linear gain of a parameter (1 at 0 dB, 1 for an unknown name), for the sound device.
    float gain(const std::string& name) const;

    // Named values for scripts and scene files ("Audio_Mixer.Music").
    bool getNamed(std::string_view name, OpArg& out) const;
    bool setNamed(std::string_view name, const OpArg& in);

private:
    const MixerParameter* declared(std::string_view name) const;
    std::map<std::string, float, std::less<>> set_;
};

}  // namespace th
