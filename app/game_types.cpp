#include "app/game_types.h"

#include "ads/ads_types.h"
#include "frontend/main_menu_controller.h"
#include "garage/garage_types.h"
#include "levelplay/game_manager.h"
#include "world/world_types.h"

namespace th {

void registerGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each game subsystem registers its components, records and enumerations, after the platform's.
    registerLevelPlayTypes();
    registerFrontEndTypes();
    registerGarageTypes();
    registerAdsTypes();
    registerWorldTypes();
}

}  // namespace th
