#pragma once
// The places a scene controller reports to the ad placements, one value per screen change.
#include <cstdint>

namespace th {

enum class adLocation : int32_t {
    MainMenu = 0,
    ModeSelection = 1,
    LevelSelection = 2,
    Store = 3,
    Loading = 4,
    Pause = 5,
    Resume = 6,
    GamePlay = 7,
    LevelComplete = 8,
    LevelFail = 9,
    Restart = 10,
    RewardedVideo = 11,
};

// Registers the enumeration for scene files, bindings and scripts.
void registerAdLocation();

}  // namespace th
