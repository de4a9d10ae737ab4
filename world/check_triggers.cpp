#include "world/check_triggers.h"

#include "levelplay/game_manager.h"
#include "platform/physics/collider.h"
#include "platform/core/scene_object.h"

namespace th {

// The truck reaches the goal with several colliders in the same step (body and sensors): only the
// first one counts.
void CheckTriggers::onTriggerEnter(Collider& other) {
    if (other.tag() != "Player" || IsOnce) return;
    IsOnce = true;
    WinFx->setActive(true);
    gameManager::instance->OnLevelComplete();
}

}  // namespace th
