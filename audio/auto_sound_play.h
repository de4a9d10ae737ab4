#pragma once
// Plays one sound when its object starts and another five seconds of game time later, once.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace th {

class AudioSource;

class AutoSoundPlay : public Component {
public:
    static void registerType();

    void onStart() override;

private:
    Routine playBoth();

    Ref<AudioSource> Clip1;
    Ref<AudioSource> clip2;
};

}  // namespace th
