#include "app/game_types.h"

#include "frontend/main_menu_controller.h"
#include "levelplay/game_manager.h"

namespace th {

void registerGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each game subsystem registers its components, records and enumerations, after the platform's.
    registerLevelPlayTypes();
    registerFrontEndTypes();
}

}  // namespace th
