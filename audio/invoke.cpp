#include "audio/invoke.h"

#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

void Invoke::onStart() { invokeRepeating("Sound", 5, 15); }

// Looked up at each call: an object without a source plays nothing.
void Invoke::Sound() {
    if (auto* source = object().getComponent<AudioSource>()) source->Play();
}

void Invoke::registerType() { registerComponent<Invoke>("Invoke").op("Sound", &Invoke::Sound); }

}  // namespace th
