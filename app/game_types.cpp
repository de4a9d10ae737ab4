#include "app/game_types.h"

namespace th {

void registerGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each game subsystem (levelplay, frontend, garage, ads, audio, world, cameras) registers its
    // components, records and enumerations here as it lands.
}

}  // namespace th
