#include "app/game_types.h"

#include "levelplay/game_manager.h"

namespace th {

void registerGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each game subsystem registers its components, records and enumerations, after the platform's.
    registerLevelPlayTypes();
}

}  // namespace th
