#include "audio/audio_types.h"

#include "audio/auto_sound_play.h"
#include "audio/invoke.h"
#include "audio/sounds_location.h"
#include "audio/sounds_manager.h"

namespace th {

void registerAudioTypes() {
    registerSoundsLocation();  // before SoundsManager, whose Play_Sound takes one
    SoundsManager::registerType();
    AutoSoundPlay::registerType();
    Invoke::registerType();
}

}  // namespace th
