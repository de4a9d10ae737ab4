#include "audio/auto_sound_play.h"

#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"

namespace th {

void AutoSoundPlay::onStart() { startRoutine(playBoth()); }

// The second starts on time whether or not the first is still playing.
Routine AutoSoundPlay::playBoth() {
    Clip1->Play();
    co_await seconds(5);
    clip2->Play();
}

void AutoSoundPlay::registerType() {
    registerComponent<AutoSoundPlay>("AutoSoundPlay")
        .field("Clip1", &AutoSoundPlay::Clip1)
        .field("clip2", &AutoSoundPlay::clip2);
}

}  // namespace th
