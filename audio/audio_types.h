#pragma once

namespace th {

// Registers the audio subsystem's components and enumerations.
void registerAudioTypes();

}  // namespace th
