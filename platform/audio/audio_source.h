#pragma once
// A sound source. This build keeps the timing of playback and no sound output: a source plays from
// Play until its clip's length has passed in real time (sounds are not slowed by the time scale), for
// ever when looping. The sound device, when there is one, follows the same state.
#include <cstdint>
#include <string>

#include "platform/core/component.h"

namespace th {

class AudioSource : public Component {
public:
    static void registerType();

    std::string clip;  // clip name in the clip library
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool playOnAwake = true;  // plays when enabled for the first time
    std::string mixerGroup;   // mixer parameter that attenuates this source ("Music", "SFX")

    // Starts the clip from its beginning. Does nothing (and the source stops) when there is no clip,
    // the clip is unknown, or the source is disabled or on an inactive object.
    void Play();
    void Stop();
    // Holds the position; UnPause goes on from there.
    void Pause();
    void UnPause();

    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    // Seconds into the clip (within the loop for a looping source).
    float time() const { return static_cast<float>(position()); }
    void setTime(float seconds);
    // Clips started since the source was made; lets scripts see that a sound was played.
    int32_t playCount() const { return playCount_; }

    void onEnable() override;
    void onDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    double now() const;
    double position() const;

    State state_ = State::Stopped;
    double startedAt_ = 0;  // real time at which the clip was at its beginning (while playing)
    double held_ = 0;       // position while paused
    double length_ = 0;     // length of the clip being played
    int32_t playCount_ = 0;
    bool awoken_ = false;
    std::string reportedMissing_;  // the unknown clip already logged, so a repeated Play logs once
};

}  // namespace th
