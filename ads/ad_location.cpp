/*
 * Gives each adLocation value its registered name. Names and numbers are written out by hand here,
 * so they must be kept equal to the enumeration in the header.
 */
#include "ads/ad_location.h"

#include "platform/core/reflection.h"

namespace th {

void registerAdLocation() {
    registerEnum<adLocation>("adLocation", {{"MainMenu", 0}, {"ModeSelection", 1}, {"LevelSelection", 2},
                                            {"Store", 3}, {"Loading", 4}, {"Pause", 5}, {"Resume", 6},
                                            {"GamePlay", 7}, {"LevelComplete", 8}, {"LevelFail", 9},
                                            {"Restart", 10}, {"RewardedVideo", 11}});
}

}  // namespace th
