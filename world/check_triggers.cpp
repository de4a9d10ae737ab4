#include "world/check_triggers.h"

#include "levelplay/game_manager.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace th {

// The truck reaches the goal with several colliders in the same step (body and sensors): only the
// first one counts.
void CheckTriggers::onTriggerEnter(Collider& other) {
    if (other.tag() != "Player" || IsOnce) return;
    IsOnce = true;
    WinFx->setActive(true);
    gameManager::instance->OnLevelComplete();
}

void CheckTriggers::registerType() {
    registerComponent<CheckTriggers>("CheckTriggers")
        .field("WinFx", &CheckTriggers::WinFx)
        .field("IsOnce", &CheckTriggers::IsOnce);
}

}  // namespace th
