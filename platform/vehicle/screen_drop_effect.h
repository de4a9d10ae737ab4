#pragma once
// Drops of mud or rain running down the screen. Each Play starts the drops or keeps them going: they run
// until `duration` seconds of game time after the last Play. The window edition draws them from
// elapsed() and remaining() alone, so the same moment always shows the same drops.
#include <cstdint>

#include "platform/core/component.h"

namespace th {

enum class ScreenDropStyle : int32_t { Rain, Mud };

class ScreenDropEffect : public Component {
public:
    static void registerType();

    float duration = 1.5f;  // seconds
    ScreenDropStyle style = ScreenDropStyle::Rain;

    void Play();
    bool isPlaying() const;
    int32_t playCount() const { return playCount_; }
    // Seconds the drops have run since the first Play of this run, for drawing them.
    float elapsed() const;
    // Seconds until the drops are gone unless played again; 0 when not playing.
    float remaining() const;

    // Hidden with its object, the drops are gone.
    void onDisable() override { until_ = -1; }

private:
    double now() const;
    double startedAt_ = 0;
    double until_ = -1;
    int32_t playCount_ = 0;
};

}  // namespace th
