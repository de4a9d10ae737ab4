/*
 * Makes the audio components and the mixer's parameter record known to the reflection registry, so
 * that their fields, properties and operations can be reached by name. It holds no state of its
 * own; the strings are the names that lookups use, and each is bound to a member of the class.
 */
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/platform_types.h"
#include "platform/core/reflection.h"

namespace th {

void registerAudioTypes() {
    // isPlaying and playCount are given a getter alone; time also has a setter, so writing it goes
    // through setTime and moves playback.
    registerComponent<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mixerGroup", &AudioSource::mixerGroup)
        .property<bool>("isPlaying", &AudioSource::isPlaying)
        .property<float>("time", &AudioSource::time, &AudioSource::setTime)
        .property<int32_t>("playCount", &AudioSource::playCount)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("Pause", &AudioSource::Pause)
        .op("UnPause", &AudioSource::UnPause);
    registerRecord<MixerParameter>("MixerParameter")
        .field("name", &MixerParameter::name)
        .field("value", &MixerParameter::value);
    registerComponent<AudioMixer>("AudioMixer")
        .field("parameters", &AudioMixer::parameters)
        .op("SetFloat", &AudioMixer::SetFloat)
        .op("ClearFloat", &AudioMixer::ClearFloat)
        .namedValues(&AudioMixer::getNamed, &AudioMixer::setNamed);
}

}  // namespace th
