/*
 * Turns volumes in decibels into linear gains. A value set at run time hides the declared default
 * until it is cleared; groupGain() picks a group's parameter, and gain() reads it through
 * GetFloat() and converts it. Each mixer joins a shared list when constructed and leaves it when
 * destroyed, and active() picks from that list.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

namespace {
std::vector<AudioMixer*>& registry() {
    static std::vector<AudioMixer*> mixers;
    return mixers;
}
}  // namespace

AudioMixer::AudioMixer() { registry().push_back(this); }

AudioMixer::~AudioMixer() {
    auto& all = registry();
    // Erasing keeps the others in construction order, which active() relies on to find the first
    // made.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const AudioMixer* AudioMixer::active() {
    for (const AudioMixer* m : registry())
        if (m->inLiveScene() && !m->object().pendingDestroy()) return m;
    return nullptr;
}

const MixerParameter* AudioMixer::declared(std::string_view name) const {
    for (auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(const std::string& name, float decibels) {
    // NaN is refused because it would slip past the silence test in gain() and come out as a NaN
    // gain.
    if (name.empty() || std::isnan(decibels)) return false;
    set_[name] = decibels;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& out) const {
    if (auto it = set_.find(name); it != set_.end()) {
        out = it->second;
        return true;
    }
    if (auto* p = declared(name)) {
        out = p->value;
        return true;
    }
    return false;
}

bool AudioMixer::ClearFloat(const std::string& name) { return set_.erase(name) > 0; }

float AudioMixer::gain(const std::string& name) const {
    float db = 0;
    if (!GetFloat(name, db)) return 1.0f;
    if (db <= kSilentDecibels) return 0.0f;
    // 0 dB gives 1 and -20 dB gives 0.1; the cap at 24 dB holds the gain to about 15.85, even for
    // an infinite value.
    return std::pow(10.0f, std::min(db, 24.0f) / 20.0f);
}

float AudioMixer::groupGain(std::string_view group) const {
    // The first entry of that name wins. If its parameter is unknown the gain is 1; the group's
    // own name is not tried.
    for (const MixerGroup& g : groups)
        if (g.name == group) return gain(g.volume);
    return gain(std::string(group));
}

bool AudioMixer::getNamed(std::string_view name, OpArg& out) const {
    float v = 0;
    if (!GetFloat(std::string(name), v)) return false;
    out = v;
    return true;
}

bool AudioMixer::setNamed(std::string_view name, const OpArg& in) {
    if (auto* f = std::get_if<float>(&in)) return SetFloat(std::string(name), *f);
    // Whole numbers are converted, so -20 and -20.0 set the same value; other types are refused.
    if (auto* i = std::get_if<int32_t>(&in)) return SetFloat(std::string(name), static_cast<float>(*i));
    return false;
}

void AudioMixer::registerType() {
    registerRecord<MixerParameter>("MixerParameter")
        .field("name", &MixerParameter::name)
        .field("value", &MixerParameter::value);
    registerRecord<MixerGroup>("MixerGroup")
        .field("name", &MixerGroup::name)
        .field("volume", &MixerGroup::volume);
    registerComponent<AudioMixer>("AudioMixer")
        .field("parameters", &AudioMixer::parameters)
        .field("groups", &AudioMixer::groups)
        .op("SetFloat", &AudioMixer::SetFloat)
        .op("ClearFloat", &AudioMixer::ClearFloat)
        .namedValues(&AudioMixer::getNamed, &AudioMixer::setNamed);
}

}  // namespace th
