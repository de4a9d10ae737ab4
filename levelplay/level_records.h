#pragma once
// The level catalogue: one record of each kind per level, in level-index order, edited with the
// gameplay scene.
#include <cstdint>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace th {

class SkyMaterial;

struct LevelsData {
    bool IfLevelConsistTime = false;  // the level is timed: only then does the clock run
    float LevelsTime = 0;             // seconds; the clock's start and the reference of the coin tiers
    Ref<SceneObject> Levels;          // the level's content root; set-up puts LevelParent's child here
};

struct PlayerCoinsGet {
    int32_t Coins01 = 0;  // won with at least half of the time left
    int32_t Coins02 = 0;  // with at least a quarter, less than half
    int32_t Coins03 = 0;  // with less than a quarter
};

struct EnvironmentElements {
    Ref<SkyMaterial> skyBox;
    Ref<SceneObject> SceenEffects;          // may be empty
    Ref<SceneObject> EnvironmentalEffects;  // may be empty
    bool IsSnow = false;
    bool IsMud = false;
    bool HavingRain = false;
};

}  // namespace th
