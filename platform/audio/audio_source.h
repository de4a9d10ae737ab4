#pragma once
// A sound source. It keeps the timing of playback: a source plays from Play until its clip's length has
// passed in real time (sounds are not slowed by the time scale), for ever when looping. The sound output
// (platform/audio/audio_output.h) follows that state with a voice of its own after every frame, so the
// timing stays the same with or without sound.
#include <cstdint>
#include <string>
#include <vector>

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
    std::string mixerGroup;   // mixer group whose volume attenuates this source ("Music", "SFX")
    // A spatial source sounds from its object's place, fading with distance from the listener (the
    // camera) beyond minDistance metres, to nothing much past maxDistance; else it is heard as it is (UI,
    // music).
    bool spatial = false;
    float minDistance = 8.0f;
    float maxDistance = 150.0f;

    AudioSource();
    ~AudioSource() override;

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

    // For the sound output: every source that exists, and a number that changes whenever the source
    // starts, stops, pauses, goes on or jumps, so a voice knows when to follow.
    static const std::vector<AudioSource*>& all();
    uint32_t changes() const { return changes_; }
    int voice = -1;  // the output's voice for this source, or -1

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
    uint32_t changes_ = 0;
    bool awoken_ = false;
    std::string reportedMissing_;  // the unknown clip already logged, so a repeated Play logs once
};

}  // namespace th
