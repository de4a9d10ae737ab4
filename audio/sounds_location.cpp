/*
 * Registers the SoundsLocation values by name; names and numbers repeat those of the enum in the
 * header, so a new or renumbered cue has to change in both.
 */
#include "audio/sounds_location.h"

#include "platform/core/reflection.h"

namespace th {

void registerSoundsLocation() {
    registerEnum<SoundsLocation>("SoundsLocation", {{"MainMenu", 0}, {"GamePlayMusic", 1}, {"LevelSelection", 2},
                                                    {"Store", 3}, {"Pause", 4}, {"LevelComplete", 5},
                                                    {"LevelFail", 6}, {"pickup", 7}, {"ButtonSound", 8},
                                                    {"Resume", 9}});
}

}  // namespace th
