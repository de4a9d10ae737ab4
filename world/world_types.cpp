#include "world/world_types.h"

#include "world/check_triggers.h"
#include "world/effects_spawner.h"
#include "world/fail_check.h"
#include "world/flasher.h"
#include "world/mission_controller.h"
#include "world/task_controller.h"

namespace th {

void registerWorldTypes() {
    CheckTriggers::registerType();
    FailCheck::registerType();
    EffectsSpawner::registerType();
    TaskController::registerType();
    MissionController::registerType();
    flasher::registerType();
}

}  // namespace th
