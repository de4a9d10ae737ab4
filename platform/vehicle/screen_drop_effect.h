#pragma once
// Drops of mud or rain running down the screen. Each Play starts the drops or keeps them going: they run
// until `duration` seconds of game time after the last Play. This build keeps that timing; drawing
// the drops is left to the window edition.
#include <cstdint>

#include "platform/core/component.h"

namespace th {

class ScreenDropEffect : public Component {
public:
    static void registerType();

    float duration = 1.5f;  // seconds

    void Play();
    bool isPlaying() const;
    int32_t playCount() const { return playCount_; }
    // Seconds the drops have run since the first Play of this run, for drawing them.
    float elapsed() const;

    // Hidden with its object, the drops are gone.
    void onDisable() override { until_ = -1; }

private:
    double now() const;
    double startedAt_ = 0;
    double until_ = -1;
    int32_t playCount_ = 0;
};

}  // namespace th
