/*
 * Keeps playback as arithmetic on the real-time clock: a playing source stores the moment its clip
 * stood at zero, so position and end are worked out on demand and need no update each frame. Play,
 * Stop, Pause, UnPause and setTime change that state and raise a counter that tells the sound
 * output to follow. Existing sources stand in one shared list from constructor to destructor.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_output.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

namespace {
// A clip ends within this margin, so 30 frames of 1/60 s play a 0.5 s clip to its end.
constexpr double kEndEpsilon = 1e-9;
}  // namespace

namespace {
std::vector<AudioSource*>& registry() {
    static std::vector<AudioSource*> sources;
    return sources;
}
}  // namespace

AudioSource::AudioSource() { registry().push_back(this); }

// The voice goes back first, because the output keeps a pointer to its owner. The last list entry
// then overwrites this one, so removal shifts nothing but does not keep the list's order.
AudioSource::~AudioSource() {
    if (voice >= 0 && AudioOutput::current()) AudioOutput::current()->release(*this);
    auto& all = registry();
    if (auto it = std::find(all.rbegin(), all.rend(), this); it != all.rend()) {
        *it = all.back();
        all.pop_back();
    }
}

const std::vector<AudioSource*>& AudioSource::all() { return registry(); }

double AudioSource::now() const { return runtime().clock().realTime(); }

double AudioSource::position() const {
    switch (state_) {
        case State::Stopped: return 0;
        case State::Paused: return held_;
        case State::Playing: break;
    }
    double elapsed = now() - startedAt_;
    // Five seconds into a looping 2 s clip gives 1; fmod by a zero length would give NaN.
    if (loop) return length_ > 0 ? std::fmod(elapsed, length_) : 0;
    return std::min(elapsed, length_);
}

// state_ stays Playing after a clip runs out, so the end is found here by time, and setTime can
// still move such a source back into its clip.
bool AudioSource::isPlaying() const {
    if (state_ != State::Playing) return false;
    return loop || now() - startedAt_ + kEndEpsilon < length_;
}

void AudioSource::Play() {
    // Stopping first means that each early return below leaves the source stopped.
    Stop();
    if (clip.empty() || !isActiveAndEnabled()) return;
    std::optional<double> length = AudioClips::get().length(clip);
    if (!length) {
        if (reportedMissing_ != clip) {
            reportedMissing_ = clip;
            logError("AudioSource on " + object().path() + ": no sound clip named \"" + clip + "\"");
        }
        return;
    }
    length_ = *length;
    startedAt_ = now();
    state_ = State::Playing;
    ++playCount_;
    ++changes_;
}

void AudioSource::Stop() {
    if (state_ != State::Stopped) ++changes_;
    state_ = State::Stopped;
    held_ = 0;
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    // Must come before the state change, since position() returns held_ itself once paused.
    held_ = position();
    state_ = State::Paused;
    ++changes_;
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    // Held at 1.5 s and resumed at real time 10, the start becomes 8.5, so the pause does not
    // count.
    startedAt_ = now() - held_;
    state_ = State::Playing;
    ++changes_;
}

void AudioSource::setTime(float seconds) {
    double t = std::isnan(seconds) ? 0.0 : std::clamp(static_cast<double>(seconds), 0.0, length_);
    if (state_ == State::Playing)
        startedAt_ = now() - t;
    else if (state_ == State::Paused)
        held_ = t;
    ++changes_;
}

void AudioSource::onEnable() {
    if (awoken_) return;
    // Set even when playOnAwake is off, so later enables do not start the clip.
    awoken_ = true;
    if (playOnAwake) Play();
}

void AudioSource::onDisable() { Stop(); }

void AudioSource::registerType() {
    registerComponent<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mixerGroup", &AudioSource::mixerGroup)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .property<bool>("isPlaying", &AudioSource::isPlaying)
        .property<float>("time", &AudioSource::time, &AudioSource::setTime)
        .property<int32_t>("playCount", &AudioSource::playCount)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .op("Pause", &AudioSource::Pause)
        .op("UnPause", &AudioSource::UnPause);
}

}  // namespace th
