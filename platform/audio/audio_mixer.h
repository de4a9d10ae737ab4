#pragma once
// The audio mixer: named float parameters in decibels and the groups whose volume they set. A source
// names its group (`AudioSource.mixerGroup`); a group listed in `groups` follows the parameter named
// there (the "SFX" group follows "BG_Sound"), any other group the parameter of its own name. Parameters
// listed in `parameters` have a default that ClearFloat returns to; any other name can be set as well.
// The sound output takes its group volumes from the first mixer alive (the sound manager's survives
// every scene); without one, every group plays at full volume.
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

struct MixerGroup {
    std::string name;    // as sources name it
    std::string volume;  // the parameter, in decibels, that sets its volume
};

// At or below this many decibels a group is silent: the bottom of a volume slider is off.
constexpr float kSilentDecibels = -80.0f;

class AudioMixer : public Component {
public:
    static void registerType();

    std::vector<MixerParameter> parameters;  // declared parameters and their defaults
    std::vector<MixerGroup> groups;

    AudioMixer();
    ~AudioMixer() override;
    // The mixer whose volumes the sound output plays: the first made whose object is live; or none.
    static const AudioMixer* active();

    bool SetFloat(const std::string& name, float decibels);
    // False (and `out` untouched) for a parameter that was never declared nor set.
    bool GetFloat(const std::string& name, float& out) const;
    // Back to the declared default; an undeclared parameter is forgotten.
    bool ClearFloat(const std::string& name);

    // Linear gain of a parameter (1 at 0 dB, 1 for an unknown name, 0 at kSilentDecibels or below).
    float gain(const std::string& name) const;
    // Linear gain of a group, by the parameter that sets its volume.
    float groupGain(std::string_view group) const;

    // Named values for scripts and scene files ("Audio_Mixer.Music").
    bool getNamed(std::string_view name, OpArg& out) const;
    bool setNamed(std::string_view name, const OpArg& in);

private:
    const MixerParameter* declared(std::string_view name) const;
    std::map<std::string, float, std::less<>> set_;
};

}  // namespace th
