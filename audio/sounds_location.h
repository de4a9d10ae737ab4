#pragma once
// The sound manager's cues: which music plays, or which event sound.
#include <cstdint>

namespace th {

enum class SoundsLocation : int32_t {
    MainMenu = 0,
    GamePlayMusic = 1,
    LevelSelection = 2,
    Store = 3,
    Pause = 4,
    LevelComplete = 5,
    LevelFail = 6,
    pickup = 7,
    ButtonSound = 8,
    Resume = 9,
};

// Registers the enumeration for scene files, bindings and scripts.
void registerSoundsLocation();

}  // namespace th
