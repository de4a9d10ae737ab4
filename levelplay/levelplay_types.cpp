#include "levelplay/levelplay_types.h"

#include "levelplay/game_manager.h"
#include "levelplay/state_machine_behavior.h"

namespace th {

void registerLevelPlayTypes() {
    gameManager::registerType();  // with the level catalogue's records
    stateMachineBehavior::registerType();
}

}  // namespace th
