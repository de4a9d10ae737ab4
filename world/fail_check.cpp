#include "world/fail_check.h"

#include "levelplay/game_manager.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace th {

// The truck is switched on by the level controller's set-up, so LevelNumber is already the level
// being played. Only what the level asks for is shown; nothing the scene shows is hidden.
void FailCheck::onStart() {
    const gameManager& gm = *gameManager::instance;
    if (gm.LevelNumber < 0 || static_cast<size_t>(gm.LevelNumber) >= gm.EnvironmentFactors.size()) return;
    const EnvironmentElements& level = gm.EnvironmentFactors[gm.LevelNumber];
    if (level.IsMud) mud->setActive(true);
    if (level.IsSnow) snow->setActive(true);
}

// Every entry reports: the level controller ignores a fail once the level is won or already lost.
void FailCheck::onTriggerEnter(Collider& other) {
    if (other.tag() == "Fail") gameManager::instance->OnLevelFail();
}

void FailCheck::registerType() {
    registerComponent<FailCheck>("FailCheck").field("mud", &FailCheck::mud).field("snow", &FailCheck::snow);
}

}  // namespace th
