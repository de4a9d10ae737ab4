#include "app/game_types.h"

#include "ads/ads_types.h"
#include "audio/audio_types.h"
#include "cameras/cameras_types.h"
#include "frontend/frontend_types.h"
#include "garage/garage_types.h"
#include "levelplay/levelplay_types.h"
#include "platform/core/platform_types.h"
#include "world/world_types.h"

namespace th {

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // The game's types build on the platform's; each subsystem lists its own.
    registerPlatformTypes();
    registerLevelPlayTypes();
    registerFrontEndTypes();
    registerGarageTypes();
    registerAdsTypes();
    registerAudioTypes();
    registerWorldTypes();
    registerCamerasTypes();
}

}  // namespace th
